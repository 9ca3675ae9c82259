@echo off
rem Sets a PLANOX environment information file onto this workstation, unattended, for the user
rem who runs it: the steps and exit codes of Set-PlanoxEnvironment.ps1, for tools that run batch
rem files. It leaves the check that PLANOX is not running to Tavora.exe (/chkpro yes), which runs
rem with /quiet: it shows no window, and what it would have said goes to Tavora_log.csv.
rem
rem   set_planox_environment.cmd FILE TAVORA [KINDS] [/schedule]
rem
rem With /schedule it first registers the environment's history for the user (Tavora.exe /func
rem schedule: a point at every logon and once a day, kept by Tavora.exe's own rule), so that the
rem state before the set and every day after can be set back item by item.
rem
rem Exit code: 0 done, 1 retry later (PLANOX or another Tavora.exe is running), 2 look at the log.
rem Tavora.exe's exit code is read from %ERRORLEVEL% right after "start /wait", before any other
rem command can change it; the registry check uses "if errorlevel", which every cmd reads alike.
setlocal
set "FILE=%~1"
set "TAVORA=%~2"
set "KINDS=%~3"
set "LAST=%~4"
set SCHEDULE=
if /i "%KINDS%"=="/schedule" (
  set SCHEDULE=1
  set "KINDS=%LAST%"
  set "LAST="
)
if /i "%LAST%"=="/schedule" (
  set SCHEDULE=1
  set "LAST="
)
if "%KINDS%"=="" set "KINDS=fri"
if "%FILE%"=="" goto usage
if not "%LAST%"=="" goto usage
if not "%~5"=="" goto usage
if not exist "%TAVORA%" (
  echo look at the log: %TAVORA% is not there
  exit /b 2
)
set INSTALLED=
reg query "HKCU\Software\VEVUDAZ\PLANOX_T" >nul 2>&1
if not errorlevel 1 set INSTALLED=1
reg query "HKCU\Software\VEVUDAZ\QuorilE" >nul 2>&1
if not errorlevel 1 set INSTALLED=1
if not defined INSTALLED (
  echo done: PLANOX is not installed for this user, nothing to set
  exit /b 0
)

rem Tavora.exe is a windowed program: start /wait waits for it and gives its exit code.
if not defined SCHEDULE goto preview
start "" /wait "%TAVORA%" /quiet /func schedule
set CODE=%ERRORLEVEL%
if "%CODE%"=="0" goto preview
if "%CODE%"=="11" goto preview
if "%CODE%"=="10" (
  echo retry later: another Tavora.exe runs for this user
  exit /b 1
)
if "%CODE%"=="12" goto refused_name
echo look at the log: the history's registration ended with %CODE%, see Tavora_log.csv in the documents' PLANOX folder
exit /b 2

:preview
start "" /wait "%TAVORA%" /quiet /chkpro yes /func restore /file "%FILE%" /restore %KINDS% /preview
set CODE=%ERRORLEVEL%
if "%CODE%"=="0" (
  echo done: the environment is already as the file has it
  exit /b 0
)
if "%CODE%"=="11" (
  echo done: the environment is already as the file has it, but Tavora_log.csv could not be written
  exit /b 0
)
if "%CODE%"=="4" (
  echo retry later: PLANOX is running
  exit /b 1
)
if "%CODE%"=="10" (
  echo retry later: another Tavora.exe runs for this user
  exit /b 1
)
if "%CODE%"=="12" goto refused_name
if not "%CODE%"=="9" (
  echo look at the log: the preview ended with %CODE%, see Tavora_preview.csv and Tavora_log.csv in the documents' PLANOX folder
  exit /b 2
)

start "" /wait "%TAVORA%" /quiet /chkpro yes /func restore /file "%FILE%" /restore %KINDS%
set CODE=%ERRORLEVEL%
if "%CODE%"=="0" (
  echo done: the environment is set
  exit /b 0
)
if "%CODE%"=="11" (
  echo done: the environment is set, but Tavora_log.csv could not be written
  exit /b 0
)
if "%CODE%"=="4" (
  echo retry later: PLANOX is running
  exit /b 1
)
if "%CODE%"=="10" (
  echo retry later: another Tavora.exe runs for this user
  exit /b 1
)
if "%CODE%"=="12" goto refused_name
echo look at the log: the set ended with %CODE%, see Tavora_log.csv in the documents' PLANOX folder
exit /b 2

:usage
echo usage: set_planox_environment.cmd FILE TAVORA [KINDS] [/schedule]
exit /b 2

:refused_name
echo look at the log: Tavora.exe ended with 12: the file's path, a folder of the user or the user's name has characters it cannot use, see Tavora_log.csv unless the documents folder is the one
exit /b 2
