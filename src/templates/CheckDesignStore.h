#pragma once

#include "templates/TemplateRowVersion.h"

#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class Database;

// One item box of the design mode: a dictionary entry of the kind and, when the template has
// a row for it, its on-screen place.
struct DesignBox
{
    QString ctlName; // upper case
    QString label;
    QString type; // "TEXT", "SHAPE", "CHECKBOX"; anything else gets no box
    bool hasRow = false;
    QRect geometry; // pixels over the picture
    bool visible = false;
};

// Everything the design mode's panels hold for one item.
struct ItemDesign
{
    int ctlX = 0; // 0.1 mm
    int ctlY = 0;
    int ctlLH = 50;
    int srcX = 0; // pixels
    int srcY = 0;
    int srcW = 0;
    int srcH = 0;
    bool hidden = false;
    QString fontName;
    int fontSize = 10;
    QString initValue;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool wordBreak = false;
    int wrapNum = 20;
    int breakFontSize = 10;
    bool fitPrint = false;
    int fitParam = 35;

    bool operator==(const ItemDesign &) const = default;
};

// The database side of the design mode: the boxes of a template, saving one item's row (made
// when the template has none yet) and the tick-box titles. The saves write the template open()
// read, and only over the version it read: once another workstation changed the template they
// are refused.
class CheckDesignStore
{
public:
    struct Saved
    {
        int rows = 0; // rows the statement changed
        bool inserted = false;
        QString error; // database error, or why the save was refused
        // Another workstation changed the template since it was read; nothing was written.
        bool changedElsewhere = false;
        bool ok() const { return error.isEmpty(); }
    };

    explicit CheckDesignStore(Database &db);

    // Remembers the template's version as stored now; read what the window shows after it.
    // False and *error when the template cannot be read.
    bool open(int checkTypeId, QString *error);
    int checkTypeId() const { return m_version.checkTypeId(); }

    // The kind's dictionary, highest ShowOrd first (the item list's order), with each item's
    // row of the template.
    std::optional<std::vector<DesignBox>> loadBoxes(int checkTypeId, const QString &kind,
                                                    QString *error) const;
    // Writes the item's row of the opened template; inserts it when the template has none.
    // Items the kind's dictionary does not know are refused.
    Saved saveItem(const QString &kind, const QString &ctlName, const QString &ctlCName,
                   const ItemDesign &values);

    // Titles as typed, cleaned: no brackets, quotes, wildcards or spaces, "，" as ",".
    static QString cleanTitles(const QString &typed);
    Saved saveCheckBoxTitles(const QString &titles);

private:
    // Runs one save in the template's transaction; `work` answers whether it changed anything.
    Saved claimed(const std::function<TemplateRowVersion::Change(Saved &saved)> &work);

    Database &m_db;
    TemplateRowVersion m_version;
};
