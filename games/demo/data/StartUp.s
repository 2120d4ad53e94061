// Vek デモ: 起動スクリプト。
// The start-up script: the player's keys and the scene's objects, then the
// title. A reset comes back here through @@reset.
@@@!scenario/common.s

@@top
// The player's keys: a left click, Enter or Space, and the wheel turned
// toward the player move the story on, turned away it opens the backlog; a
// click on a button chooses it; F5 quick-saves the story, which the title's
// "continue" loads again; the right button opens the menu of saving, loading
// and the title; C opens the configuration dialog (volumes, speeds, the
// voice and font pages).
\scp,skey
\a,65537,"click"
\a,13,"click"
\a,32,"keyclick"
\a,241,"keyclick"
\a,240,"log"
\a,116,"quicksave"
\a,67,"config"
// The right button opens the system menu.
\a,65538,"menu"
// Of the system functions only saving, loading, the backlog, the menu, the
// configuration and the way back to the title are the player's.
\scp,sys
\lk,268433889
// Every object of the story lives for the whole game: the title and each
// scene load new pictures into them. From back to front: the background,
// the street lamp's glow, the girl, the title, the message window and the
// three buttons; the last ones are screen-fixed (depth 1000 and above), so
// the camera leaves them be.
\gvar,img,bg,lamp,girl,nameline
\gvar,msg,logo,win
\gvar,btn,choice1,choice2,choice3
\gvar,int,route,visits
// Endings seen in this run: kept in the system store, which a loaded save
// leaves as it is.
\svar,int,endings
\gvar,str,routes
// Lines under the title, one drawn at random each time it shows.
\gvar,list,taglines
\scp,bg
\p,0,0,0,0
\scp,girl
\alg,1,2
\scp,logo
\fr,0,0,800,200,$00000000
\p,0,120,1050,0
\ts,0,0,800,200
\scp,win
\l,"graphics\window.png"
\p,20,440,1100,0
// The line under a speaker's name, over the window: shown only with a name.
\scp,nameline
\l,"graphics\nameline.png"
\p,43,472,1101,0
\scp,win
\ts,30,18,732,142
\sc,1
\scp,choice1
\l,"graphics\button.b"
\scp,choice2
\l,"graphics\button.b"
\scp,choice3
\l,"graphics\button.b"
\go,"@@title","scenario/title.s"

@@reset
\go,"@@top","StartUp.s"
