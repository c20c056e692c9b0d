// The caption of every box the uninstaller shows (usermessages.h): its
// question, its report, what it tells and its errors.
#pragma once

constexpr char kUninstallCaption[] = "Orvel View Demo Uninstall";
