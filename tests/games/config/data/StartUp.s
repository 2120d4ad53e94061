// The configuration dialog opened twice by the script and once by the
// "configvoice" key (V), then the end.
@@top
\gvar,int,opened
\scp,skey
\a,86,"configvoice"
\scp,sys
\c
\wait,50
\cal,opened=1
\scp,sys
\c
\wait,50
\cal,opened=2
\wait,1500
\scp,sys
\e

@@reset
\go,"@@top","StartUp.s"
