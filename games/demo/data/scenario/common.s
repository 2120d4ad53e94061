// Vek ÉfÉÇ: ã§í ÉâÉxÉãÅB
// Shared labels of the demo.
@@common

// Freezes the picture on the screen and takes everything off the stage
// behind it, so that the next \fdi shows the new scene coming in.
@@clear
\scp,eff
\c
\scp,girl
\d,1
\scp,lamp
\d,1
\scp,logo
\cc
\d,1
\scp,win
\cc
\d,1
\scp,nameline
\d,1
\scp,choice1
\cc
\d,1
\scp,choice2
\cc
\d,1
\scp,choice3
\cc
\lk,0
\d,1
\ret

// Shows a button: the button, x, y, its number, its word for scripts, its
// caption and where the caption starts (to centre it).
@@button
\scp,ParamStr[0]
\p,ParamInt[1],ParamInt[2],1200,0
\ui,ParamInt[3]
\us,ParamStr[4]
\ts,0,0,260,54
\cc
\t,{[s,24,24]}
\tp,ParamInt[6],13
\o,ParamStr[5]
\mc
\e,1
\ret

// One line of the story: the text is typed, then a click moves on, and the
// line goes to the backlog (a save shows the last one as its title).
@@say
\scp,win
\cc
\t,ParamStr[0]
\msg
\clk
\lg
\ret
