// Quick save with three slots: slots 0 and 2 are saved by name first, so
// the first quick save fills the gap (slot 1) and the next ones overwrite
// the oldest. The first name of the thread titles each save. Then the quick
// load form loads the newest save, which was made before `marker` counted.
@@top
\gvar,int,marker
\gvar,str,s0,s1,s2
\svar,int,loads,saved0,saved2
\scp,sys
\lk,0
\n,"A"
\scp,dat
\s,"QuickSaveData0.svd"
\cal,saved0=ResultInt[0]
\wait,100
\scp,sys
\n,"B"
\scp,dat
\s,"QuickSaveData2.svd"
\cal,saved2=ResultInt[0]
\wait,100
\scp,sys
\n,"C"
\qs
\wait,100
\n,"D"
\qs
\wait,100
\n,"E"
\qs
\wait,100
\scp,dat
\gd,"QuickSaveData0.svd"
\cal,s0=ResultStr[0]
\gd,"QuickSaveData1.svd"
\cal,s1=ResultStr[0]
\gd,"QuickSaveData2.svd"
\cal,s2=ResultStr[0]
\cal,marker=marker+1
\cal,loads=loads+1
\if,loads==1
\scp,sys
\ql
\fi
\wait,100000
