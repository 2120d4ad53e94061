// A reset to a label and file read from a game file whose file part holds
// a quote and commands: the jump looks for that file and fails, and the
// commands never run.
@@top
\var,list,lines
\scp,lines
\l,"inject.txt"
\?s,0
\scp,sys
\r,"@@top",ResultStr[0]
\wait,100000
