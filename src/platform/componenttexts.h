#pragma once
// The texts the stand-in components show by themselves: the note of an empty grid, the
// questions of a grid that deletes rows, the buttons of the date editor's calendar and the
// like. They start as the toolkit's English ones; the program puts its own in their place once
// at start-up, and the components read them whenever they show them.
#include <QString>

namespace qv
{

struct ComponentTexts {
    QString emptyGrid = QStringLiteral("<No data to display>");
    QString deleteRecord = QStringLiteral("Delete record?");
    QString deleteRecords = QStringLiteral("Delete all selected records?");
    QString valueOutOfBounds = QStringLiteral("Value out of bounds");
    QString today = QStringLiteral("Today");
    QString invalidDate = QStringLiteral("Invalid date");
    QString clearDate = QStringLiteral("Clear");
    QString cancel = QStringLiteral("Cancel");
    QString groupingHint = QStringLiteral("Drag a column header here to group by that column");
};

// The texts in force (one set for the whole program, user-interface thread only).
ComponentTexts &componentTexts();

} // namespace qv
