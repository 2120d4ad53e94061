// Vek demo: the start-up script.
// Common definitions are included once, however often they are named.
@@@!scenario/common.s
@@@!scenario/common.s

@@top
// The player's keys: a left click, Enter or Space, or the wheel turned
// toward the player moves the story on.
\scp,skey
\a,65537,"click"
\a,13,"keyclick"
\a,32,"keyclick"
\a,241,"keyclick"
/* The title sequence lives in its own file;
   this block comment spans lines but keeps the line numbers. */
\go,"@@title","scenario/title.s"

@@reset
\go,"@@top","StartUp.s"
