// Entering and leaving the system thread: each thread hears its stop and
// resume events, and the screens and quick save without a layout run their
// fallback labels in SysStartUp.s. Then a scene return.
@@top
\svar,int,gameStops,gameResumes,sysStops,sysResumes,menuRan,saveRan,quickRan
\gvar,int,done
\scp,sys
\lk,0
\m
\wait,50
\s
\wait,50
\qs
\wait,50
\cal,done=1
// Scene return jumps back to the scene label once.
\gvar,int,sceneRuns
\sr,@@scene

@@scene
\cal,sceneRuns=sceneRuns+1
\if,sceneRuns==1
\scp,sys
\rsr
\fi

@@idle
\wait,1000
\go,"@@idle","self"

@@OnThreadStopEvent
\cal,gameStops=gameStops+1
\ret

@@OnThreadResumeEvent
\cal,gameResumes=gameResumes+1
\ret
