#pragma once

#include <QIcon>

// The icon of both programs (window, tray, notifications): a speech bubble with a "Q".
QIcon ProgramIcon();
