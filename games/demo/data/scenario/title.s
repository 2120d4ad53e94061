// Vek デモ: タイトル画面。
// The title: the night sky, the name of the story, and its buttons.
@@title
\sub,@@clear,"common.s"
\scp,bg
\l,"graphics\title.png"
\e,1
\scp,logo
\cc
\t,{[s,56,56][p,232,40]夕暮れの丘で[s,20,20][c,$FFC8D4F8][p,356,120]Vek デモ[c]}
// Under the name, a line of the list at random (each is 13 characters of
// 18 pixels, so one place centres them all).
\scp,taglines
\l,"scenario\taglines.txt"
\?c
\scp,math
\rnd,ResultInt[0]
\scp,taglines
\?s,ResultInt[0]
\scp,logo
\t,{[s,18,18][c,$FFF0D8B0][p,283,166]}
\o,ResultStr[0]
\t,{[c]}
\mc
\e,1
\sub,@@button,"common.s",choice1,270,330,1,"start","はじめる",82
// "Continue" loads a quick save: until the story has one, it is shown
// locked, and a click on it is refused.
\scp,dat
\g,"QuickSaveData0.svd"
\if,ResultInt[0]==1
\sub,@@button,"common.s",choice3,270,395,3,"continue","つづきから",70
\else
\sub,@@button,"common.s",choice3,270,395,3,"continue","[c,$FF9898A8]つづきから[c]",70
\scp,choice3
\lk,1
\fi
\sub,@@button,"common.s",choice2,270,460,2,"quit","おわる",94
\scp,snd[0]
\l,"sound\night.ogg"
\v,180
\p,1
\scp,eff
\fdi,0,1200
\wait,1200

// The buttons answer through \btn: their first number tells which.
@@choose
\btn
\if,ResultBtnInt[0]==2
\go,"@@quit","self"
\fi
// The quick-load form: a save chosen there takes the story back to where
// it was saved; cancelled, the title waits for another choice.
\if,ResultBtnInt[0]==3
\scp,sys
\ql
\go,"@@choose","self"
\fi
\if,ResultBtnInt[0]!=1
\go,"@@choose","self"
\fi
\go,"@@start","scenario/story.s"

@@quit
\scp,snd[0]
\v,0,600
\scp,eff
\fdo,2,800,$FF000000,0
\wait,900
\scp,sys
\e
