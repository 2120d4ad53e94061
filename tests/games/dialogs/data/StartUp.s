// The dialog objects answered by the input script: the thread's text
// dialog refuses a long name, then takes a shorter one; a question; the
// text box; a list shown and edited in the text box.
@@top
\gvar,int,ok
\gvar,str,name
\gvar,int,choice
\gvar,int,boxOk
\gvar,str,typed
\gvar,int,memo
\gvar,str,lines
\gvar,int,after
\gvar,list,names
\scp,dlg
\t,"名前入力"
\c,"主人公の名前を入力してください。"
\p,"太郎"
\l,8
\e
\cal,ok=ResultInt[0]
\cal,name=ResultStr[0]
\scp,dlgs
\d2,"続けますか","確認","はい","いいえ"
\cal,choice=ResultInt[0]
\t,"","入力","文字","OK","Cancel"
\cal,boxOk=ResultInt[0]
\cal,typed=ResultStr[0]
\scp,names
\a,"一"
\scp,dlgs
\sl,names,"一覧","名前","コピー","OK","キャンセル",1,320,240
\cal,memo=ResultInt[0]
\scp,names
\txt,"/"
\cal,lines=ResultStr[0]
\cal,after=1
\wait,100000
