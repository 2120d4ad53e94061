@@top
\go,"@@missing","StartUp.s"
@@reset
