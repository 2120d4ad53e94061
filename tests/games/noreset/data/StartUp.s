// A game with no @@reset label: start jumps straight to @@top.
@@top
\gvar,int,started
\cal,started=1
