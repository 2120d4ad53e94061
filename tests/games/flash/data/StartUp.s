// A Flash movie never loads: the load of one that is there is reported and
// play halts; place and size are kept for the script to read back.
@@top
\gvar,int,placed,afterError
\scp,flash
\pp,30,40
\?pp
\cal,placed=ResultInt[0]+ResultInt[1]
\l,"op.swf"
\cal,afterError=1
@@reset
