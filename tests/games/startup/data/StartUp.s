// The start-up form comes before this script: it only shows that the
// game ran.
@@top
\gvar,int,ran
\cal,ran=1
\wait,100000
