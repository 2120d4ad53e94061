// Shared labels of the demo.
@@common

// Adds up to three numbers given as arguments; the sum comes back in
// ResultInt[0], as engine commands answer.
@@sum
\var,int,k,s
\for,k=0,k<ParamCount,k++
\cal,s=s+ParamInt[k]
\next
\cal,ResultInt[0]=s
\ret
