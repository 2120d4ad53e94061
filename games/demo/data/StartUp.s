// Vek demo: the start-up script.
// Common definitions are included once, however often they are named.
@@@!scenario/common.s
@@@!scenario/common.s

@@top
/* The title sequence lives in its own file;
   this block comment spans lines but keeps the line numbers. */
\go,"@@title","scenario/title.s"

@@reset
\go,"@@top","StartUp.s"
