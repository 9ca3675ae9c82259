<#
.SYNOPSIS
Sets a PLANOX environment information file onto this workstation, unattended, for the user who
runs the script.

.DESCRIPTION
Runs Tavora.exe twice: first a preview (/preview), which changes nothing and tells by its exit
code whether a set would change anything (files of the older standard line too, through the
conversion table); then, only when it would, the set itself. Both runs
refuse to work while PLANOX runs (/chkpro yes), and both run with /quiet: Tavora.exe shows no
window at all, and what it would have said goes to Tavora_log.csv. The script looks for a running
PLANOX first, so that it need not start Tavora.exe only to hear that.

The script's exit code is what a software-distribution tool or a logon script acts on:

  0  done: the environment is as the file has it (set now, already so, or no PLANOX for this user;
     also when Tavora.exe could not write its log, exit code 11, which it gives only in place of 0)
  1  retry later: PLANOX is running, or another Tavora.exe runs for this user (exit code 10)
  2  look at the log: Tavora_preview.csv or Tavora_log.csv in the user's documents, PLANOX folder
     (exit code 12: the file's path, a folder of the user or the user's name has characters
     Tavora.exe cannot use; no log is written when the documents folder is the one)

The environment is the user's own (HKEY_CURRENT_USER, the user's folders): run the script as
the logged-on user, never as the system account. A set keeps a snapshot first; the user (or a
second run of this kind) takes it back with "Tavora.exe /func undo".

.PARAMETER EnvironmentFile
The environment information file to set, such as \\server\planox\office.mnt.

.PARAMETER Tavora
Tavora.exe in PLANOX's program folder.

.PARAMETER Kinds
What to set: f frame data, r registry data, i file data (default: all three).

.PARAMETER Version
The PLANOX version to set, such as 6.00 (default: Tavora.exe's own choice).

.PARAMETER ScheduleHistory
First registers the environment's history for the user (Tavora.exe /func schedule): a point at
every logon and once a day, kept by Tavora.exe's own rule, so that the state before the set and
every day after can be set back item by item ("Tavora.exe /func restore /history <day>").

.EXAMPLE
powershell.exe -NoProfile -ExecutionPolicy Bypass -File Set-PlanoxEnvironment.ps1 -EnvironmentFile \\server\planox\office.mnt -Tavora "C:\Program Files\PLANOX\Program\Tavora.exe"
#>
[CmdletBinding()]
param(
    [Parameter(Mandatory = $true)] [string] $EnvironmentFile,
    [Parameter(Mandatory = $true)] [string] $Tavora,
    [ValidatePattern('^[fri]+$')] [string] $Kinds = 'fri',
    [string] $Version = '',
    [switch] $ScheduleHistory
)

$Done = 0
$RetryLater = 1
$LookAtLog = 2

$logFolder = Join-Path ([Environment]::GetFolderPath('MyDocuments')) 'PLANOX'
$refusedName = "look at the log: Tavora.exe ended with 12: the file's path, a folder of the user or the user's name has characters it cannot use ($logFolder\Tavora_log.csv, unless the documents folder is the one)"

# Prints the outcome straight to the standard output (not to the pipeline, which would hand it
# to a caller's variable when called from a function) and ends the script with its code.
function Finish([int] $Code, [string] $Message) {
    [Console]::Out.WriteLine($Message)
    exit $Code
}

# Tavora.exe is a windowed program: Start-Process -Wait waits for it to end.
function Invoke-Tavora([string] $Arguments) {
    try {
        $process = Start-Process -FilePath $Tavora -ArgumentList $Arguments -Wait -PassThru -ErrorAction Stop
        return $process.ExitCode
    } catch {
        Finish $LookAtLog "look at the log: Tavora.exe could not be started ($($_.Exception.Message))"
    }
}

function Test-PlanoxRunning {
    # Tavora.exe's own rule: a program file whose name holds PLANOX.EXE.
    $found = Get-Process -ErrorAction SilentlyContinue |
        Where-Object { ($_.ProcessName + '.EXE').ToUpperInvariant().Contains('PLANOX.EXE') }
    return [bool] $found
}

if (-not (Test-Path -LiteralPath $Tavora -PathType Leaf)) {
    Finish $LookAtLog "look at the log: $Tavora is not there"
}
if (-not (Test-Path 'HKCU:\Software\VEVUDAZ\PLANOX_T') -and -not (Test-Path 'HKCU:\Software\VEVUDAZ\QuorilE')) {
    Finish $Done 'done: PLANOX is not installed for this user, nothing to set'
}
if (Test-PlanoxRunning) {
    Finish $RetryLater 'retry later: PLANOX is running'
}

$versionArgument = ''
if ($Version) { $versionArgument = " /ver $Version" }

if ($ScheduleHistory) {
    $code = Invoke-Tavora "/quiet /func schedule$versionArgument"
    switch ($code) {
        0 { }
        11 { }
        10 { Finish $RetryLater 'retry later: another Tavora.exe runs for this user' }
        12 { Finish $LookAtLog $refusedName }
        default { Finish $LookAtLog "look at the log: the history's registration ended with $code ($logFolder\Tavora_log.csv)" }
    }
}

$arguments = "/quiet /chkpro yes /func restore /file `"$EnvironmentFile`" /restore $Kinds$versionArgument"

$code = Invoke-Tavora "$arguments /preview"
switch ($code) {
    0 { Finish $Done 'done: the environment is already as the file has it' }
    11 { Finish $Done 'done: the environment is already as the file has it, but Tavora_log.csv could not be written' }
    9 { }  # the set would change something
    4 { Finish $RetryLater 'retry later: PLANOX is running' }
    10 { Finish $RetryLater 'retry later: another Tavora.exe runs for this user' }
    12 { Finish $LookAtLog $refusedName }
    default { Finish $LookAtLog "look at the log: the preview ended with $code ($logFolder\Tavora_preview.csv, Tavora_log.csv)" }
}

$code = Invoke-Tavora $arguments
switch ($code) {
    0 { Finish $Done 'done: the environment is set' }
    11 { Finish $Done 'done: the environment is set, but Tavora_log.csv could not be written' }
    4 { Finish $RetryLater 'retry later: PLANOX is running' }
    10 { Finish $RetryLater 'retry later: another Tavora.exe runs for this user' }
    12 { Finish $LookAtLog $refusedName }
    default { Finish $LookAtLog "look at the log: the set ended with $code ($logFolder\Tavora_log.csv)" }
}
