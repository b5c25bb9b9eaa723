#include "platform/ui/LookupCombo.h"

#include "platform/db/DataVersion.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QListView>
#include <QSignalBlocker>
#include <QSqlDatabase>

namespace kt7::ui {
namespace {

// ------------------------------------------------------------ shared reads

struct KeptRead {
    QString version; // db::dataVersion() when read
    LookupRows rows;
};

// What was read, by connection and source: a connection's name is never
// given to another session, so a later company never meets these rows.
QHash<QString, KeptRead>& keptReads()
{
    static QHash<QString, KeptRead> kept;
    return kept;
}

QString sourceName(const LookupSource& s)
{
    return QStringList{s.table, s.key, s.fields.join(QLatin1Char(',')), s.index, s.shape ? s.shapeName : QString()}.join(QChar(0x1f));
}

// A key as the combos hold it: whole numbers as int, as every form reads its IDs.
QVariant keyOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        return QVariant(v.toInt());
    default:
        return v;
    }
}

LookupRows readRows(db::Database& db, const LookupSource& source)
{
    using db::sql::quoteId;
    const db::TableDef& t = db.table(source.table);
    const db::IndexDef* index = nullptr;
    for (const db::IndexDef& i : t.indexes)
        if (source.index.isEmpty() ? i.primary : i.name.compare(source.index, Qt::CaseInsensitive) == 0) index = &i;
    if (!index && !source.index.isEmpty()) throw db::DbError(db::ErrGeneral, QStringLiteral("Unknown index %1").arg(source.index), t.name);
    QStringList columns{quoteId(t.field(source.key)->name)};
    for (const QString& f : source.fields) columns << quoteId(t.field(f)->name);
    db::Query q(db);
    q.lines() << QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), quoteId(t.name))
              << QStringLiteral("ORDER BY ") + db::sql::orderBy(db.engine(), t, index);
    LookupRows rows;
    const int n = int(source.fields.size());
    QVariantList values(n);
    for (q.open(); q.next();) {
        LookupRow row{keyOf(q.value(0)), {}};
        if (source.shape) {
            for (int c = 0; c < n; ++c) values[c] = q.value(c + 1);
            row.texts = source.shape(values);
        } else {
            row.texts.reserve(n);
            for (int c = 0; c < n; ++c) row.texts << q.value(c + 1).toString();
        }
        rows.append(std::move(row));
    }
    return rows;
}

// ------------------------------------------------------------ the combo's model

// The combo's rows: an empty first row when asked, the rows read (shared with
// the kept read), then chosen rows the table lost.
class LookupModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setEmptyFirst(const std::optional<EmptyFirst>& empty)
    {
        if (empty.has_value() == empty_.has_value() && (!empty || empty->key == empty_->key)) return;
        beginResetModel();
        empty_ = empty;
        keyRows_.clear();
        endResetModel();
    }

    // True when `rows` are the ones held (the same read).
    bool holds(const LookupRows& rows) const { return filled_ && rows.constData() == rows_.constData() && rows.size() == rows_.size(); }
    bool filled() const { return filled_; }

    void setRows(LookupRows rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        lost_.clear();
        keyRows_.clear();
        filled_ = true;
        for (const LookupRow& r : std::as_const(rows_)) columns_ = std::max(columns_, int(r.texts.size()));
        endResetModel();
    }

    LookupRow rowAt(int row) const
    {
        const int first = empty_ ? 1 : 0;
        if (empty_ && row == 0) return {empty_->key, {}};
        if (row - first < rows_.size()) return rows_[row - first];
        return lost_[row - first - rows_.size()];
    }

    // The row holding `key`, -1 when none.
    int rowOfKey(const QVariant& key) const
    {
        if (keyRows_.isEmpty()) {
            const int n = rowCount();
            keyRows_.reserve(n);
            for (int r = n - 1; r >= 0; --r) keyRows_.insert(rowAt(r).key.toString(), r); // the first row wins
        }
        const auto it = keyRows_.constFind(key.toString());
        if (it == keyRows_.constEnd()) return -1;
        return rowAt(*it).key == key ? *it : -1;
    }

    // Keeps a chosen row the table lost; returns its row.
    int keepLost(const LookupRow& row)
    {
        const int at = rowCount();
        beginInsertRows({}, at, at);
        lost_.append(row);
        keyRows_.clear();
        endInsertRows();
        return at;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows_.size() + lost_.size()) + (empty_ ? 1 : 0);
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const LookupRow row = rowAt(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return row.texts.value(index.column());
        case Qt::UserRole:
            return row.key;
        case Qt::UserRole + 1:
            return row.texts.value(1);
        default:
            return {};
        }
    }

    // Finding by key (QComboBox::findData) through the rows' keys, and by the
    // start of a text (the combo's keyboard search) over the texts held, so a
    // large lookup is searched without a value made for every row.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits, Qt::MatchFlags flags) const override
    {
        const Qt::MatchFlags how = flags & Qt::MatchTypeMask;
        if (role == Qt::UserRole && how == Qt::MatchExactly && hits == 1 && value.isValid() && !(flags & Qt::MatchRecursive)) {
            const int r = rowOfKey(value);
            if (r >= 0 && (r >= start.row() || (flags & Qt::MatchWrap))) return {index(r, start.column())};
            if (r >= 0 || !value.canConvert<QString>()) return QAbstractTableModel::match(start, role, value, hits, flags);
            return {};
        }
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && how == Qt::MatchStartsWith && hits == 1 && start.isValid()) {
            const QString text = value.toString();
            const Qt::CaseSensitivity cs = flags & Qt::MatchCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
            const int n = rowCount();
            const int turns = flags & Qt::MatchWrap ? n : n - start.row();
            for (int i = 0; i < turns; ++i) {
                const int r = (start.row() + i) % n;
                if (rowAt(r).texts.value(start.column()).startsWith(text, cs)) return {index(r, start.column())};
            }
            return {};
        }
        return QAbstractTableModel::match(start, role, value, hits, flags);
    }

private:
    std::optional<EmptyFirst> empty_;
    LookupRows rows_;
    LookupRows lost_;
    mutable QHash<QString, int> keyRows_; // key as text -> row, made when first needed
    int columns_ = 1;
    bool filled_ = false;
};

// ------------------------------------------------------------ the refill rule

// Rides on its combo as a child: holds the reader and watches the combo's
// events for the moments it is about to be opened or typed into.
class LookupFiller : public QObject {
public:
    LookupFiller(QComboBox* combo, LookupModel* model) : QObject(combo), combo_(combo), model_(model)
    {
        combo_->installEventFilter(this);
        connect(model_, &QAbstractItemModel::modelReset, this, [this] {
            if (filled_) filled_();
        });
        connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
            if (filled_) filled_();
        });
    }
    void setFilled(std::function<void()> filled) { filled_ = std::move(filled); }

    LookupModel* model() const { return model_; }
    void setReader(LookupReader read) { read_ = std::move(read); }

    // Reads the rows and shows them, keeping the choice. The first fill of a
    // combo chooses as an emptied combo given rows does (its first row).
    void refill()
    {
        LookupRows rows = read_(); // a failure leaves the combo as it was
        fresh_ = combo_->hasFocus();
        if (model_->holds(rows)) return;
        if (!model_->filled()) {
            model_->setRows(std::move(rows));
            if (combo_->currentIndex() < 0 && model_->rowCount() > 0) combo_->setCurrentIndex(0);
            return;
        }
        const int at = combo_->currentIndex();
        const std::optional<LookupRow> chosen = at >= 0 && at < model_->rowCount() ? std::optional(model_->rowAt(at)) : std::nullopt;
        const QSignalBlocker quiet(combo_);
        model_->setRows(std::move(rows));
        if (!chosen) {
            combo_->setCurrentIndex(-1);
            return;
        }
        int row = model_->rowOfKey(chosen->key);
        // The chosen row is gone from the table: it stays chosen as it was.
        if (row < 0) row = model_->keepLost(*chosen);
        combo_->setCurrentIndex(row);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != combo_) return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            // A new stay of the focus begins, unless it is only coming back from the combo's own list.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) fresh_ = false;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!fresh_) refill();
            break;
        case QEvent::KeyPress:
            if (!fresh_ && opensOrChooses(static_cast<QKeyEvent*>(event))) refill();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A key that opens the combo's list or chooses a row in the closed combo.
    static bool opensOrChooses(const QKeyEvent* k)
    {
        if (movesInClosedCombo(k->key()) || k->key() == Qt::Key_F4 || k->key() == Qt::Key_Space) return true;
        return !k->text().isEmpty() && k->text().at(0).isPrint();
    }

    QComboBox* combo_;
    LookupModel* model_;
    LookupReader read_;
    std::function<void()> filled_; // whenLookupFilled()
    bool fresh_ = false; // refilled since the focus entered the combo
};

LookupFiller* fillerOf(QComboBox* combo)
{
    for (QObject* child : combo->children())
        if (auto* f = dynamic_cast<LookupFiller*>(child)) return f;
    return nullptr;
}

} // namespace

LookupRows readLookup(db::Database& db, const LookupSource& source)
{
    const QString connection = db.connection().connectionName();
    const QString name = connection + QChar(0x1e) + sourceName(source);
    // Inside a transaction the session's own changes may not move the mark
    // yet, and may still be rolled back: the rows are read, and not kept.
    if (db.inTransaction()) return readRows(db, source);
    const QString version = db::dataVersion(db); // taken first: a change made meanwhile is read again next time
    QHash<QString, KeptRead>& kept = keptReads();
    const auto it = kept.constFind(name);
    if (it != kept.constEnd() && it->version == version) return it->rows;
    LookupRows rows = readRows(db, source);
    if (it == kept.constEnd()) {
        // The reads of sessions closed since go first.
        const QStringList open = QSqlDatabase::connectionNames();
        for (auto k = kept.begin(); k != kept.end();)
            k = open.contains(k.key().section(QChar(0x1e), 0, 0)) ? std::next(k) : kept.erase(k);
    }
    kept.insert(name, {version, rows});
    return rows;
}

void fillLookup(QComboBox* combo, LookupReader read, const std::optional<EmptyFirst>& empty)
{
    LookupFiller* filler = fillerOf(combo);
    if (!filler) {
        auto* model = new LookupModel(combo);
        const QSignalBlocker quiet(combo);
        combo->setModel(model);
        // One line a row: the list lays out a long table without asking each row its size.
        if (auto* list = qobject_cast<QListView*>(combo->view())) list->setUniformItemSizes(true);
        filler = new LookupFiller(combo, model);
    }
    filler->setReader(std::move(read));
    filler->model()->setEmptyFirst(empty);
    filler->refill();
}

void fillLookup(QComboBox* combo, db::Database& db, const LookupSource& source, const std::optional<EmptyFirst>& empty)
{
    fillLookup(combo, [db = &db, source] { return readLookup(*db, source); }, empty);
}

void whenLookupFilled(QComboBox* combo, std::function<void()> filled)
{
    if (LookupFiller* filler = fillerOf(combo)) filler->setFilled(filled);
    filled();
}

bool movesInClosedCombo(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

void refillLookup(QComboBox* combo)
{
    if (LookupFiller* filler = fillerOf(combo)) filler->refill();
}

} // namespace kt7::ui
