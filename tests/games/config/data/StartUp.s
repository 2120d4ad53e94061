// The configuration dialog opened twice by the script, then the end.
@@top
\gvar,int,opened
\scp,sys
\c
\wait,50
\cal,opened=1
\scp,sys
\c
\wait,50
\cal,opened=2
\scp,sys
\e

@@reset
\go,"@@top","StartUp.s"
