// A jump into a file that does not exist halts play at the error screen.
@@top
\gvar,int,before,afterError
\cal,before=1
\go,@@somewhere,"missing.s"
\cal,afterError=1
@@reset
