// The backlog screen opened from its key (the wheel turned away), while
// music plays on the last streaming channel: closed at once, the music goes
// on; opened again, scrolled by keys and the wheel onto the voiced entry,
// a click replays its voice. The pictures and sounds come in data1.pack,
// which the test writes.
@@top
\scp,skey
\a,240,"log"
// Every system function is locked at the start; the backlog is freed.
\scp,sys
\lk,268435439
\scp,snd[15]
\l,"music.ogg"
\v,255
\p,1
\scp,log
\o,"","first line","",255,0
\o,"Aki","the voiced line","voice.ogg",255,0
\o,"","third line","",255,0
\o,"","fourth line","",255,0
\o,"","fifth line","",255,0
\o,"","sixth line","",255,0
@@wait
\clk
\go,@@wait
