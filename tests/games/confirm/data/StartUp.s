// Reset and exit, each asked twice: with the message texts the first
// question is answered no and the second yes; without them neither asks.
@@top
\gvar,int,step
\scp,sys
\lk,0
\cal,step=1
\rr
\cal,step=2
\rr
\cal,step=3

@@reset
\gvar,int,afterReset
\cal,afterReset=1
\scp,sys
\ee
\cal,afterReset=2
\ee
\cal,afterReset=3
\wait,100000
