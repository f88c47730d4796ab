; The per-user installer of Zentrivo, made by `scripts/package windows`:
;   makensis -DVERSION=<x.y.z> -DSTAGE=<staged folder> -DSTARTER=<starter library>
;            -DOUTFILE=<setup.exe> assets/windows/zentrivo.nsi
; makensis reads it from its own folder (the icon beside it). It needs no administrator rights. The program goes to %LOCALAPPDATA%\Programs\Zentrivo, with
; the starter library in `starter` beside it; each user's own library is
; %LOCALAPPDATA%\Zentrivo, which the program seeds at its first start and which neither an
; update nor an uninstall touches (unless the user ticks the box that removes it).
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
ManifestDPIAware true

!define APP "Zentrivo"
!define EXE "zentrivo.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zentrivo"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define SETTINGS_KEY "Software\VB and VBA Program Settings\zentrivo"

!ifdef SIGN
; Signs the installer, and the uninstaller inside it, once each is made.
!finalize '"${SIGN}" "%1"'
!uninstfinalize '"${SIGN}" "%1"'
!endif

Name "${APP}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
Icon "zentrivo.ico"
UninstallIcon "zentrivo.ico"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${APP}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${APP} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${APP}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 Zentrivo. All rights reserved."

!include "FileFunc.nsh"

Page directory
Page instfiles
UninstPage components
UninstPage instfiles

; Asks a running copy in `folder` to end, as a log-off would end it, and waits for it. A copy
; that is still starting does not answer yet, and keeps its program file open while it runs:
; the request is made again each second until the file is free, for up to 15 s.
!macro EndRunningCopy folder
    !define ID ${__LINE__}
    StrCpy $R9 0
    ask_${ID}:
    IfFileExists "${folder}\${EXE}" 0 done_${ID}
    ExecWait '"${folder}\${EXE}" /EXIT' $0
    ClearErrors
    FileOpen $1 "${folder}\${EXE}" a
    IfErrors busy_${ID}
    FileClose $1
    Goto done_${ID}
    busy_${ID}:
    IntOp $R9 $R9 + 1
    IntCmp $R9 15 give_up_${ID} 0 give_up_${ID}
    Sleep 1000
    Goto ask_${ID}
    give_up_${ID}:
    IfSilent +2
    MessageBox MB_OK|MB_ICONSTOP "${APP} is still running. Exit it from its tray menu, then run this again."
    SetErrorLevel 2
    Quit
    done_${ID}:
    !undef ID
!macroend

Section "${APP}"
    !insertmacro EndRunningCopy "$INSTDIR"

    ; The new version goes to a folder of its own, then takes the old one's place in two
    ; renames: a failed install leaves the old version as it was.
    RMDir /r "$INSTDIR.new"
    SetOutPath "$INSTDIR.new"
    File "${STAGE}/${EXE}"
    File "${STAGE}/*.dll"
    SetOutPath "$INSTDIR.new\platforms"
    File "${STAGE}/platforms/*.dll"
    SetOutPath "$INSTDIR.new\styles"
    File "${STAGE}/styles/*.dll"
    SetOutPath "$INSTDIR.new\starter"
    File /r "${STARTER}/*"
    WriteUninstaller "$INSTDIR.new\uninstall.exe"
    SetOutPath "$TEMP"

    RMDir /r "$INSTDIR.old"
    ClearErrors
    IfFileExists "$INSTDIR\*.*" 0 +2
        Rename "$INSTDIR" "$INSTDIR.old"
    IfErrors 0 +5
        RMDir /r "$INSTDIR.new"
        DetailPrint "The old version's files are in use; nothing was changed."
        SetErrorLevel 2
        Abort "The old version's files are in use; nothing was changed."
    Rename "$INSTDIR.new" "$INSTDIR"
    IfErrors 0 +4
        Rename "$INSTDIR.old" "$INSTDIR"
        SetErrorLevel 2
        Abort "The new version could not be put in place; the old one was kept."
    RMDir /r "$INSTDIR.old"

    CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\${EXE}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${APP}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "un.${APP}"
    SectionIn RO
    !insertmacro EndRunningCopy "$INSTDIR"
    Delete "$INSTDIR\${EXE}"
    Delete "$INSTDIR\*.dll"
    RMDir /r "$INSTDIR\platforms"
    RMDir /r "$INSTDIR\styles"
    RMDir /r "$INSTDIR\starter"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${APP}.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; Starting at log-on is the installed program's: it goes with it.
    DeleteRegValue HKCU "${RUN_KEY}" "zentrivo"
SectionEnd

; Off unless ticked, and never in a silent uninstall.
Section /o "un.Also remove my messages, goals and settings"
    RMDir /r "$LOCALAPPDATA\${APP}"
    DeleteRegKey HKCU "${SETTINGS_KEY}"
SectionEnd
