// The auto and skip keys start their modes and, pressed again, end them.
// Each change of the play mode adds its digit to `trace`.
@@top
\gvar,int,last,trace
\scp,skey
\a,65,"auto"
\a,83,"skip"
\scp,sys
\lk,0

@@loop
\?p
\if,ResultInt[0]!=last
\cal,last=ResultInt[0]
\cal,trace=trace*10+last
\fi
\wait,10
\go,"@@loop","self"
