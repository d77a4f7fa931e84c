#pragma once

#include "record/FieldKinds.h"
#include "record/ItemRecord.h"
#include "record/RecordFields.h"

#include <QString>

#include <optional>
#include <span>

// What a field's value is to every front end, whatever kind holds it. A new
// kind picks one of these forms, and the window, mgi's text, JSON and tables
// then need no word about it; only a new form asks each of them how to write it.
enum class ValueForm {
    Number, // an integer
    Text,   // a name, one character a byte of the record's character set
    Choice, // one of the kind's named choices, or none
    YesNo,  // checked or not
    Code,   // the code of a line of the field's coded list, which the layer above reads
};

// A field's value as a window that has shown nothing before shows it after a
// Load: the value, not a format of it.
struct ShownValue
{
    ValueForm form = ValueForm::Number;
    // Number: the value. Choice: the choice, -1 for none. YesNo: 1 or 0.
    // Code: the byte.
    qint64 number = 0;
    QString text; // Text only
};

// What a field's control holds and a store takes: the text of a box (a name,
// a number as typed) or a choice (a button's number, -1 for none; the check
// box's 1 or 0; a code's byte).
struct FieldEntry
{
    QString text;
    qint32 choice = -1;
};

// What a number given outside a window (mgi set, a table, JSON) past what
// its field shows again becomes: refused, or stored as the window's Save
// stores it, the low bits the field holds (300 in a one-byte field reloads
// as 44). The window keeps its own rule: it never refuses.
enum class OutOfRange { Refused, Wrapped };

// Why a number is refused: "300 is not in 0 to 255".
QString notInRange(const QString &number, qint64 largest);

// Which bytes hold a field, in words: "byte 380", "bytes 232 to 233 (2 bytes,
// lowest first)".
QString bytesInWords(int offset, int width);

// Everything a front end asks of a field's kind, answered once. A front end
// asks its field's descriptor and never switches on the kind itself. A code
// is looked up in its list one layer up (lists/): its descriptor knows only
// the byte, and the questions that need the list's lines are asked there.
class KindDescriptor
{
public:
    virtual ~KindDescriptor() = default;

    // ---- what the kind is ------------------------------------------------

    // In a word or two ("2 bytes", "64ths", "code"), as lists of fields name it.
    virtual QString name() const = 0;
    virtual ValueForm form() const = 0;
    // Its control is a box that holds a text, not buttons, a check box or a list.
    bool takesText() const { return form() == ValueForm::Number || form() == ValueForm::Text; }
    // Its control holds a choice: one of its buttons, or the check box's state.
    bool takesChoice() const { return form() == ValueForm::Choice || form() == ValueForm::YesNo; }
    // The largest value it takes and shows again (the smallest is 0): a
    // number's, a choice's last, the check box's 1, a code's 255, a name's
    // longest length.
    virtual qint64 largest() const = 0;
    // A Choice's names, by the value each stores.
    virtual std::span<const char *const> choiceNames() const { return {}; }
    // Its text ends at a zero byte: the bytes after it are carried as held.
    virtual bool endsAtZero() const { return false; }
    // How many low bits of its first byte no control shows and every Save
    // writes as 0.
    virtual int unshownLowBits() const { return 0; }

    // ---- values ----------------------------------------------------------

    // As a window that has shown nothing before shows it after a Load.
    virtual ShownValue shown(const ItemRecord &record, int offset) const = 0;

    // What a Load puts into the control, or none when the control keeps what
    // it held (a Quality other than 0 to 2, an Identified other than 0 or 1,
    // a code, whose list is filled one layer up).
    virtual std::optional<FieldEntry> entryShown(const ItemRecord &record, int offset) const = 0;
    // What the control of a window that has shown nothing holds.
    virtual FieldEntry blankEntry() const { return {}; }
    FieldEntry entryAfterLoad(const ItemRecord &record, int offset) const
    {
        return entryShown(record, offset).value_or(blankEntry());
    }

    // Stores an entry as Save stores its control, into the field's own bytes
    // only (a name and its closing zero). Throws the conversion error of
    // TextToInt for a number box that holds no integer.
    virtual void storeEntry(const FieldEntry &entry, ItemRecord &record, int offset) const = 0;

    // The window's Load and Save of the field through a view (ShowFields,
    // StoreField); a code's list does its own, one layer up.
    virtual void show(const ItemRecord &record, const RecordField &field, FieldView &view) const;
    virtual void store(const FieldView &view, const RecordField &field, ItemRecord &record) const;

    // A value given as text outside a window, checked as the control takes
    // it, before any record is touched. Throws an EditorError saying why not.
    virtual FieldEntry parse(const QString &value, OutOfRange outOfRange) const = 0;

    // ---- words -----------------------------------------------------------

    // The values `mgi set` takes, in words.
    virtual QString valuesTaken() const = 0;
    // The tooltip's part that says how the field's bytes hold it; `choice`
    // is the value a Choice's button stands for.
    virtual QString storedAs(const RecordField &field, int choice) const = 0;
    // Why a Load and Save with nothing changed writes other bytes.
    virtual QString whyASaveChanges() const { return QStringLiteral("its box shows it otherwise"); }
    // What the bytes hold that a window will not show as meant, or empty.
    virtual QString finding(const ItemRecord &, const RecordField &) const { return {}; }
    // What the record holds, in the words of the Bytes window ("checked",
    // "neither", "no choice", the number, the name); a code's list writes
    // its code itself.
    virtual QString inWords(const ItemRecord &record, int offset) const = 0;
    // What the field's control holds, in the same words.
    virtual QString entryInWords(const FieldView &view, const RecordField &field) const;
};

const KindDescriptor &kindDescriptor(FieldKind kind);

inline const KindDescriptor &kindOf(const RecordField &field)
{
    return kindDescriptor(field.kind);
}

// The walks of Load and Save over the fields that are not codes, each field
// by its kind's descriptor. Fills the view from the record, in show order. A Quality other than 0 to 2
// and an Identified other than 0 or 1 leave their choices as they were.
void ShowFields(const ItemRecord &record, FieldView &view);

// Stores the view into the record, field by field in show order. Throws the
// conversion error at the first number that holds no integer; the fields
// before it are stored by then, the others keep their entries. Quality with
// no choice made keeps its byte.
void StoreFields(const FieldView &view, ItemRecord &record);

// One field of StoreFields, for those who go on past a bad box.
void StoreField(const FieldView &view, const RecordField &field, ItemRecord &record);
