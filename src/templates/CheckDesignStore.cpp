#include "templates/CheckDesignStore.h"

#include "data/BoundQuery.h"
#include "data/Database.h"

#include <QSqlError>

namespace {

const QString kDefaultFace = QStringLiteral("宋体");

// The columns a save writes, in the order of its values.
const QStringList kSavedColumns{
    "CtlX", "CtlY",      "CtlLH",     "SrcX",        "SrcY",          "SrcW",
    "SrcH", "NeedPrint", "NeedShow",  "CtlFontName", "CtlFontSize",   "InitValue",
    "Bold", "Italic",    "UnderLine", "FitParam",    "BreakFontSize", "BreakNum"};

using Change = TemplateRowVersion::Change;

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

CheckDesignStore::CheckDesignStore(Database &db)
    : m_db(db)
    , m_version(db)
{}

bool CheckDesignStore::open(int checkTypeId, QString *error)
{
    return m_version.read(checkTypeId, error);
}

CheckDesignStore::Saved CheckDesignStore::claimed(const std::function<Change(Saved &)> &work)
{
    Saved saved;
    switch (m_version.write([&] { return work(saved); })) {
    case TemplateRowVersion::Written::Committed:
        return saved;
    case TemplateRowVersion::Written::ChangedElsewhere:
        return {0, false, QStringLiteral("模板已被其他工作站修改，本次没有保存。"), true};
    case TemplateRowVersion::Written::Failed:
        break;
    }
    if (saved.ok())
        saved.error = m_version.error();
    saved.rows = 0;
    saved.inserted = false;
    return saved;
}

std::optional<std::vector<DesignBox>>
CheckDesignStore::loadBoxes(int checkTypeId, const QString &kind, QString *error) const
{
    QSqlQuery q = m_db.query();
    if (!execBound(q,
                   QStringLiteral("select b.CtlName, b.CtlLabel, b.CtlType, a.ID, a.SrcX, a.SrcY, "
                                  "a.SrcW, a.SrcH, a.NeedShow from NameDict as b "
                                  "left join CKControl as a on a.CheckTypeID = ? "
                                  "and upper(a.CtlName) = upper(b.CtlName) "
                                  "where b.CheckTypeName = ? order by b.ShowOrd desc, b.ID desc"),
                   {checkTypeId, kind})) {
        *error = q.lastError().text();
        return std::nullopt;
    }
    std::vector<DesignBox> boxes;
    QStringList seen; // a duplicated item row shows its first one
    while (q.next()) {
        DesignBox box;
        box.ctlName = q.value(0).toString().toUpper();
        if (seen.contains(box.ctlName))
            continue;
        seen << box.ctlName;
        box.label = q.value(1).toString();
        box.type = q.value(2).toString().trimmed().toUpper();
        if (box.type.isEmpty())
            box.type = QStringLiteral("TEXT");
        box.hasRow = !q.value(3).isNull();
        box.geometry =
            QRect(q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt());
        box.visible = box.hasRow && q.value(8).toInt() > 0;
        boxes.push_back(std::move(box));
    }
    return boxes;
}

CheckDesignStore::Saved CheckDesignStore::saveItem(const QString &kind, const QString &ctlName,
                                                   const QString &ctlCName, const ItemDesign &v)
{
    const int checkTypeId = m_version.checkTypeId();
    const QString name = ctlName.toUpper();
    const QString face = v.fontName.trimmed().isEmpty() ? kDefaultFace : v.fontName.trimmed();
    const QString show = flag(!v.hidden);
    const QString fit = v.fitPrint ? QString::number(v.fitParam) : QStringLiteral("");
    const QString breakNum = v.wordBreak ? QString::number(v.wrapNum) : QStringLiteral("");
    const QString where = QStringLiteral(" where CheckTypeID = ? and upper(CtlName) = ?");
    return claimed([&](Saved &saved) {
        QSqlQuery known = m_db.query();
        if (!execBound(known,
                       QStringLiteral("select count(*) from NameDict where CheckTypeName = ? "
                                      "and upper(CtlName) = ?"),
                       {kind, name}) ||
            !known.next()) {
            saved.error = known.lastError().text();
            return Change::Failed;
        }
        if (known.value(0).toInt() == 0) {
            saved.error = QStringLiteral("找不到对应的项目定义~~");
            return Change::Failed;
        }
        // What the row holds before and after: a save of what is stored changes nothing.
        QSqlQuery q = m_db.query();
        const auto stored = [&](QVariantList *row) {
            if (!execBound(q, u"select " + kSavedColumns.join(u", ") + u" from CKControl" + where,
                           {checkTypeId, name})) {
                saved.error = q.lastError().text();
                return false;
            }
            row->clear();
            if (q.next())
                for (qsizetype i = 0; i < kSavedColumns.size(); ++i)
                    *row << q.value(int(i));
            return true;
        };
        QVariantList before;
        QVariantList after;
        if (!stored(&before))
            return Change::Failed;
        if (!execBound(q,
                       u"update CKControl set " + kSavedColumns.join(u" = ?, ") + u" = ?" + where,
                       {v.ctlX,
                        v.ctlY,
                        v.ctlLH,
                        v.srcX,
                        v.srcY,
                        v.srcW,
                        v.srcH,
                        show,
                        show,
                        face,
                        v.fontSize,
                        v.initValue.trimmed(),
                        flag(v.bold),
                        flag(v.italic),
                        flag(v.underline),
                        fit,
                        v.wordBreak ? v.breakFontSize : 0,
                        breakNum,
                        checkTypeId,
                        name})) {
            saved.error = q.lastError().text();
            return Change::Failed;
        }
        saved.rows = q.numRowsAffected();
        if (saved.rows > 0)
            return !stored(&after) ? Change::Failed : before == after ? Change::None : Change::Made;
        // A new row starts with a box of 100 x 20 pixels, whatever the box on screen is.
        if (!execBound(q,
                       QStringLiteral("insert into CKControl (CheckTypeID, CtlName, CtlCName, "
                                      "CtlX, CtlY, CtlLH, SrcX, SrcY, SrcH, SrcW, NeedPrint, "
                                      "NeedShow, CtlFontName, Bold, Italic, UnderLine, FitParam, "
                                      "BreakNum, CtlFontSize, BreakFontSize) values "
                                      "(?, ?, ?, ?, ?, ?, ?, ?, 20, 100, ?, ?, ?, ?, ?, ?, ?, ?, "
                                      "?, ?)"),
                       {checkTypeId, name, ctlCName, v.ctlX, v.ctlY, v.ctlLH, v.srcX, v.srcY, show,
                        show, face, flag(v.bold), flag(v.italic), flag(v.underline), fit, breakNum,
                        v.fontSize, v.breakFontSize})) {
            saved.error = q.lastError().text();
            return Change::Failed;
        }
        saved.rows = q.numRowsAffected();
        saved.inserted = true;
        return Change::Made;
    });
}

QString CheckDesignStore::cleanTitles(const QString &typed)
{
    QString titles = typed.trimmed();
    for (const char16_t c : {u'(', u')', u'（', u'）', u'\'', u'%', u'*', u'?', u' '})
        titles.remove(QChar(c));
    titles.replace(u'，', u',');
    return titles;
}

CheckDesignStore::Saved CheckDesignStore::saveCheckBoxTitles(const QString &titles)
{
    return claimed([&](Saved &saved) {
        QSqlQuery q = m_db.query();
        if (!execBound(q, QStringLiteral("select CheckBoxs from ckTypeTable where CheckTypeID = ?"),
                       {m_version.checkTypeId()})) {
            saved.error = q.lastError().text();
            return Change::Failed;
        }
        if (!q.next()) {
            saved.error = QStringLiteral("没有找到对应的单据信息~");
            return Change::Failed;
        }
        if (q.value(0).toString() == titles && !q.value(0).isNull())
            return Change::None;
        if (!execBound(q,
                       QStringLiteral("update ckTypeTable set CheckBoxs = ? where CheckTypeID = ?"),
                       {titles, m_version.checkTypeId()})) {
            saved.error = q.lastError().text();
            return Change::Failed;
        }
        saved.rows = q.numRowsAffected();
        return Change::Made;
    });
}
