; Vikorel's Windows installer, made by makensis (windows/build.sh):
;   makensis -DVERSION=1.0 -DDIST=folder -DLICENSE=path/LICENSE.txt -DOUTFILE=setup.exe
;            [-DSIGN="bash windows/sign.sh"] installer.nsi
; DIST holds what is installed: vikorel.exe, LICENSE.txt, THIRD-PARTY-NOTICES.txt.
; Installs for all users into Program Files when run as an administrator, or
; for the current user into their own programs folder (/AllUsers and
; /CurrentUser choose); a Start-menu entry; an uninstaller in Add/Remove
; Programs. /S installs and uninstalls silently.
; A 64-bit installer for a 64-bit program: it runs where the program runs.
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "Vikorel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_MUI
!include MultiUser.nsh
!include MUI2.nsh
!include x64.nsh

; With SIGN, the uninstaller and the installer are signed as makensis writes
; them (windows/package.sh sets it when a certificate is given).
!ifdef SIGN
    !uninstfinalize '${SIGN} "%1"' = 0
    !finalize '${SIGN} "%1"' = 0
!endif

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
!define MUI_ICON "${__FILEDIR__}\vikorel.ico"
!define MUI_UNICON "${__FILEDIR__}\vikorel.ico"

!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\vikorel.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Slovak"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_SLOVAK} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_SLOVAK} "FileDescription" "Inštalácia programu ${PRODUCT}"
VIAddVersionKey /LANG=${LANG_SLOVAK} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SLOVAK} "LegalCopyright" "© 2026 Vikorel, licencia MIT"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} potrebuje 64-bitový Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
    SetRegView 64
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "${PRODUCT}"
    SetOutPath "$INSTDIR"
    File "${DIST}/vikorel.exe"
    File "${DIST}/LICENSE.txt"
    File "${DIST}/THIRD-PARTY-NOTICES.txt"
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
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$INSTDIR\vikorel.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
