// Compiled as an app file: Qt is private to the GUI folder, so this include must not be found.
#include <QWidget>
