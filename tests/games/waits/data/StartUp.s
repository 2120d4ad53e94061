// Waits, clicks and the per-frame event.
@@top
\gvar,int,frames,waitEnd,clkEnd,clkRes,evRes,evSeen
// A press of the left button is the click.
\scp,skey
\a,1,"click"
\len,"abc"
\wait,100
\cal,waitEnd=frames,evRes=ResultInt[0]
\clk
\cal,clkEnd=frames,clkRes=ResultClkInt
@@idle
\clk
\go,@@idle
@@OnFrameEvent
// The first frame's event comes before the declarations.
\vexs,frames
\if,ResultInt[0]>0
\cal,frames=frames+1
\len,"abcdef"
\cal,evSeen=ResultInt[0]
\fi
\ret
@@reset
