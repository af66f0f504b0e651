// Where the worksheet data file goes. Beside the program wherever the user can
// write there, so existing users and scripts find it as before; a program
// installed in a system folder (/usr/bin) falls back to the user's own data
// folder, or no case could be scored.
#pragma once

#include <QString>

namespace varnel {

// The user's own data folder for this program (~/.local/share/varnel-prs).
QString UserDataFolder();

// programFolder when the user can write to it; otherwise userFolder, created
// when missing (a failure shows later, when the file is written).
QString DataFileFolder(const QString& programFolder, const QString& userFolder);

}  // namespace varnel
