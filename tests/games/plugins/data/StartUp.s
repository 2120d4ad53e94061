// Objects of two plug-in types: the tests' library (the type word written
// in another case than Game.dat's) and the guide's example counter.
@@top
\gvar,int,sum,serial,e0,e1,e2,cleared,swapped,count,after
\gvar,str,text,tag,et0,et1,et2,name
\gvar,tplug,p,q
\gvar,COUNTER,c
\scp,p
\add,5
\add,2+3
\set,"hello"
\get
\cal,sum=ResultInt[0],serial=ResultInt[1],text=ResultStr[0],tag=ResultStr[1]
// Argument 2 left empty: its integer and text stay zero.
\echo,7,,"x"
\cal,e0=ResultInt[0],e1=ResultInt[1],e2=ResultInt[2],et0=ResultStr[0],et1=ResultStr[1],et2=ResultStr[2]
// An answer of 2 with nothing in the block clears the Result arrays.
\cal,ResultInt[5]=9
\clear
\cal,cleared=ResultInt[5]
// Any answer but 0, 1 and 2 counts as done.
\odd
// Two objects of one type exchange their instances.
\scp,q
\add,100
\swap,p,q
\scp,p
\get
\cal,swapped=ResultInt[0]
\scp,c
\add,1,2,3
\name,"apples"
\get
\cal,count=ResultInt[0],name=ResultStr[0]
// An answer of 0: the command is not one of the type's.
\scp,p
\nosuch
\cal,after=1
@@reset
