// A movie over the game screen. The test puts clip.mkv into GameData\movie
// before the run: 32 x 24 pictures of 40 ms, each a colour of an eight-colour
// cycle with a white top-left quarter, and a tone. It plays once to its end
// at (16, 12), doubled in size; then again from the start until a click
// skips it.
@@top
\gvar,int,length,midway,ended,skippedAt,loopedOut
\scp,skey
\a,65537,"click"
\scp,eff
\bg,$0000FF
\scp,show
\l,"clip.mkv"
\pp,16,12
\ss,64,48
\?tt
\cal,length=ResultInt[0]
\p
\wait,200
\?p
\cal,midway=ResultInt[0]
\wait,400
\?p
\cal,ended=ResultInt[0]
\s
\sk,0
\p
@@loop
\clk,50
\if,ResultClkInt>0
\go,@@skip
\fi
\?p
\if,ResultInt[0]==1
\go,@@loop
\fi
\cal,loopedOut=1
@@skip
\?sk
\cal,skippedAt=ResultInt[0]
\s
@@idle
\wait,1000
\go,@@idle
@@reset
