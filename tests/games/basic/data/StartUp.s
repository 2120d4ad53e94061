@@@!lib.s
@@top
\go,"@@next","lib.s"
@@reset
