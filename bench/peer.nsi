; The peer installer of the benchmark: the same two files and the same
; records as ours (install-path value, the seven uninstall values, the
; Start-menu and desktop shortcuts), stored without compression so that both
; do the same work. bench/run builds it with
;   makensis -DVIEWER=... -DUNINSTALLER=... -DOUTFILE=... peer.nsi
; and runs it silently, setup.exe /S /D=FOLDER, and through its pages,
; setup.exe /D=FOLDER (NSIS takes /D= as the last argument, unquoted). Like
; ours, a silent run is an installation for all users: its desktop shortcut
; goes onto all users' desktop; through the pages, onto the user's own.
; Like every NSIS installation it writes its own uninstaller, which the
; benchmark runs as peer-uninstall.exe /S _?=FOLDER: in place, so that the
; run ends when the removal has (it leaves only itself behind).

Target amd64-unicode
SetCompress off
Name "Orvel View Demo"
Caption "Orvel View Pro Demo Installation"
OutFile "${OUTFILE}"
InstallDir "c:\app\ovdemo"
RequestExecutionLevel admin
ShowInstDetails nevershow

Page directory
Page instfiles

!define PRODUCT "Orvel View Demo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Section
  WriteRegStr HKCU "Software\Tamberlin\OrvelViewDemo" "InstallDir" "$INSTDIR"

  SetOutPath "$INSTDIR"
  File "/oname=ovremove.exe" "${UNINSTALLER}"

  ; Start-menu shortcuts for all users, like ours
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\ovremove.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "" "Remove Orvel View entries"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ovremove.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "1.5.8"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tamberlin Technologies"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\ovremove.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "https://www.tamberlin.example/orvel-view-demo/"

  File "/oname=oview.exe" "${VIEWER}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\oview.exe"

  ; the desktop shortcut, working in the install folder (the output path),
  ; with empty arguments: silent, on all users' desktop (the context is still
  ; "all"); through the pages, on the user's own
  IfSilent +2
  SetShellVarContext current
  CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\oview.exe" ""
  WriteUninstaller "$INSTDIR\peer-uninstall.exe"
SectionEnd

; Removes what the silent installation made, for all users.
Section "Uninstall"
  SetShellVarContext all
  Delete "$DESKTOP\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  Delete "$INSTDIR\oview.exe"
  Delete "$INSTDIR\ovremove.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Tamberlin\OrvelViewDemo"
SectionEnd
