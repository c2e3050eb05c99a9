; Vikorel's Windows installer, made by makensis (windows/build.sh):
;   makensis -DVERSION=VERSION -DDIST=folder -DLICENSE=path/LICENSE.txt -DOUTFILE=setup.exe
;            [-DSIGN="bash windows/release/sign.sh"] installer.nsi
; DIST holds what is installed: vikorel.exe, LICENSE.txt, THIRD-PARTY-NOTICES.txt.
; Installs for all users into Program Files when run as an administrator, or
; for the current user into their own programs folder (/AllUsers and
; /CurrentUser choose); a Start-menu entry; an uninstaller in Add/Remove
; Programs. /S installs and uninstalls silently; /D=FOLDER (last) chooses
; the folder.
;
; An upgrade: the installation of the chosen kind (all users or this user)
; is found through its entry in Add/Remove Programs. Its folder is proposed;
; its own uninstaller removes it before the new files are written, so
; nothing of it is left and there is one entry. A newer installation is not
; replaced by an older version. A running Vikorel is never overwritten: the
; user is asked to close it (silent: the installer fails, EXIT_PROGRAM_RUNNING).
; A 64-bit installer for a 64-bit program: it runs where the program runs.
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "Vikorel"
; Exit statuses of its own, apart from NSIS's (0 done, 1 cancelled by the
; user, 2 stopped by the script); in each case nothing has changed.
!define EXIT_PROGRAM_RUNNING 10 ; a running Vikorel holds the files
!define EXIT_EARLIER_KEPT 11 ; the earlier installation could not be removed
!define EXIT_NOT_WRITTEN 12 ; the program's files could not be written
!define EXIT_LATER_INSTALLED 13 ; a later version is installed
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
; The earlier installation's folder, and its kind, from its uninstall entry.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_FUNCTION KeepGivenFolder ; after each choice of kind
!include MultiUser.nsh
!include MUI2.nsh
!include x64.nsh
!include WordFunc.nsh
!include FileFunc.nsh

; With SIGN, the uninstaller and the installer are signed as makensis writes
; them (windows/release/package.sh sets it when a certificate is given).
!ifdef SIGN
    !uninstfinalize '${SIGN} "%1"' = 0
    !finalize '${SIGN} "%1"' = 0
!endif

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
!define MUI_ICON "${__FILEDIR__}\..\resources\vikorel.ico"
!define MUI_UNICON "${__FILEDIR__}\..\resources\vikorel.ico"

!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!define MUI_PAGE_CUSTOMFUNCTION_PRE RefuseDowngrade ; after the choice of kind
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\vikorel.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Slovak"

; Windows compares versions as four numbers: 1.0 is 1.0.0.0, 1.0.1 is 1.0.1.0.
!searchparse /noerrors "${VERSION}" "" VERSION_MAJOR "." VERSION_MINOR "." VERSION_PATCH
!ifndef VERSION_PATCH
    !define VERSION_PATCH 0
!endif
VIProductVersion "${VERSION_MAJOR}.${VERSION_MINOR}.${VERSION_PATCH}.0"
VIAddVersionKey /LANG=${LANG_SLOVAK} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_SLOVAK} "FileDescription" "Inštalácia programu ${PRODUCT}"
VIAddVersionKey /LANG=${LANG_SLOVAK} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SLOVAK} "LegalCopyright" "© 2026 Vikorel, licencia MIT"

Var FolderGiven ; /D=FOLDER, which MULTIUSER_INIT would replace

; MultiUser sets the chosen kind's folder whenever a kind is chosen: at start
; and again as the page of kinds is left. A folder given with /D stays.
Function KeepGivenFolder
    ${If} $FolderGiven != ""
        StrCpy $INSTDIR $FolderGiven
    ${EndIf}
FunctionEnd
Function un.KeepGivenFolder ; the uninstaller keeps its own folder (un.onInit)
FunctionEnd

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} potrebuje 64-bitový Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    StrCpy $FolderGiven $INSTDIR
    !insertmacro MULTIUSER_INIT
    ${If} $FolderGiven != ""
        StrCpy $INSTDIR $FolderGiven
    ${EndIf}
    Call RefuseDowngrade
FunctionEnd

; An installation of a later version is left as it is: its user chose it,
; and what an older version would make of its files is not known here.
Function RefuseDowngrade
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "DisplayVersion"
    ${If} $0 != ""
        ${VersionCompare} $0 "${VERSION}" $1
        ${If} $1 == 1
            MessageBox MB_OK|MB_ICONSTOP "Je nainštalovaný ${PRODUCT} $0, novší ako táto verzia ${VERSION}. \
                Staršiu verziu nainštalujete, až keď novšiu odinštalujete." /SD IDOK
            SetErrorLevel ${EXIT_LATER_INSTALLED}
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd

; A running program cannot be replaced: its file is open for execution, and
; Windows refuses to open it for writing. The user is asked to close it;
; silent, the installer stops with the program untouched.
!macro WAIT_UNTIL_CLOSED PREFIX
Function ${PREFIX}WaitUntilClosed ; $0: a folder
    check:
        IfFileExists "$0\vikorel.exe" 0 closed
        ClearErrors
        FileOpen $1 "$0\vikorel.exe" a
        IfErrors running
        FileClose $1
        Goto closed
    running:
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} je spustený. Zatvorte ho a skúste to znova, \
            alebo zrušte a nič sa nezmení." /SD IDCANCEL IDRETRY check
        SetErrorLevel ${EXIT_PROGRAM_RUNNING}
        Abort "${PRODUCT} je spustený, nič sa nezmenilo."
    closed:
FunctionEnd
!macroend
!insertmacro WAIT_UNTIL_CLOSED ""
!insertmacro WAIT_UNTIL_CLOSED "un."

; The earlier installation of this kind, removed by its own uninstaller run
; in place (_?=), which waits and knows its own files.
Function RemoveEarlier
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == ""
    ${OrIfNot} ${FileExists} "$0\uninstall.exe"
        Return
    ${EndIf}
    Call WaitUntilClosed
    DetailPrint "Odstraňuje sa predchádzajúca inštalácia v $0"
    ExecWait '"$0\uninstall.exe" /S /$MultiUser.InstallMode _?=$0' $1
    ${If} $1 != 0
        SetErrorLevel ${EXIT_EARLIER_KEPT}
        Abort "Predchádzajúcu inštaláciu v $0 sa nepodarilo odstrániť."
    ${EndIf}
    Delete "$0\uninstall.exe"
    RMDir "$0"
FunctionEnd

Var UninstallerFolder ; its own: the registry may name another copy

Function un.onInit
    SetRegView 64
    StrCpy $UninstallerFolder $INSTDIR
    !insertmacro MULTIUSER_UNINIT
    ; The kind is this copy's: that of the entry naming its folder. Started
    ; without /CurrentUser or /AllUsers (a double-click in its folder),
    ; MultiUser would take all users' kind wherever such an installation
    ; exists and may be removed, and this copy's entry would stay.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $UninstallerFolder
        Call un.MultiUser.InstallMode.CurrentUser
    ${ElseIf} $1 == $UninstallerFolder
        Call un.MultiUser.InstallMode.AllUsers
    ${EndIf}
    StrCpy $INSTDIR $UninstallerFolder
FunctionEnd

Section "${PRODUCT}"
    StrCpy $0 $INSTDIR
    Call WaitUntilClosed
    Call RemoveEarlier
    SetOutPath "$INSTDIR"
    ClearErrors
    File "${DIST}/vikorel.exe"
    File "${DIST}/LICENSE.txt"
    File "${DIST}/THIRD-PARTY-NOTICES.txt"
    ${If} ${Errors}
        SetErrorLevel ${EXIT_NOT_WRITTEN}
        Abort "Súbory programu ${PRODUCT} sa nepodarilo zapísať do $INSTDIR."
    ${EndIf}
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\vikorel.exe"

    ; SHCTX: HKLM for all users, HKCU for one.
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vikorel.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
    ; The size Add/Remove Programs shows, in KiB: what the folder holds.
    ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    StrCpy $0 $INSTDIR
    Call un.WaitUntilClosed
    Delete "$INSTDIR\vikorel.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; The entry and the Start-menu entry are this copy's only when the entry
    ; names this folder.
    ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $1 == $INSTDIR
        Delete "$SMPROGRAMS\${PRODUCT}.lnk"
        DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    ${EndIf}
SectionEnd
