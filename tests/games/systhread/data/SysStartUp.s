// The system thread's labels: the screens' fallbacks and its events.
@@MENU
\cal,menuRan=menuRan+1
\thrd,0

@@SAVE
\cal,saveRan=saveRan+1
\thrd,0

@@QUICKSAVE
\cal,quickRan=quickRan+1
\thrd,0

@@OnThreadStopEvent
\cal,sysStops=sysStops+1
\ret

@@OnThreadResumeEvent
\cal,sysResumes=sysResumes+1
\ret
