#include "tests/support/TempWorkingDir.h"
#include "ui/Unit1.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

// The box a label names: the nearest edit box or list to its right whose
// height takes in the label's middle.
QWidget *boxBeside(const QLabel *label)
{
    const int middle = label->geometry().center().y();
    QWidget *nearest = nullptr;
    for (QWidget *sibling : label->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<QLineEdit *>(sibling) && !qobject_cast<QComboBox *>(sibling))
            continue;
        const QRect box = sibling->geometry();
        if (box.left() <= label->x() || middle < box.top() || middle > box.bottom())
            continue;
        if (!nearest || box.left() < nearest->x())
            nearest = sibling;
    }
    return nearest;
}

} // namespace

// Run once as it is and once with QT_SCALE_FACTOR=1.5 (see CMakeLists.txt).
class LabelsFitTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempWorkingDir> m_dir;
    std::unique_ptr<TForm1> m_form;

private slots:
    void initTestCase()
    {
        m_dir = std::make_unique<TempWorkingDir>();
        QVERIFY(QFile::copy(defaultNameListPath(), m_dir->filePath("Data.txt")));
        m_form = std::make_unique<TForm1>();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanupTestCase()
    {
        m_form.reset();
        m_dir.reset();
    }

    // So that the scaled run cannot pass by measuring an unscaled window.
    void theWindowIsShownAtTheScaleAskedFor()
    {
        const double asked = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
        QCOMPARE(m_form->devicePixelRatioF(), asked);
    }

    void everyLabelEndsBeforeItsBox()
    {
        const auto labels = m_form->findChildren<QLabel *>(QRegularExpression("^Label[0-9]+$"));
        // The window's forty labels at least: a field added since brings its own.
        QVERIFY2(labels.size() >= 40, qPrintable(QString::number(labels.size())));
        QStringList overlapping;
        for (const QLabel *label : labels) {
            const QWidget *box = boxBeside(label);
            QVERIFY2(box, qPrintable(label->objectName()));
            const int textEnd = label->x() + label->fontMetrics().horizontalAdvance(label->text());
            if (textEnd >= box->x())
                overlapping << QStringLiteral("%1 \"%2\" ends at %3, %4 begins at %5")
                                   .arg(label->objectName(), label->text())
                                   .arg(textEnd)
                                   .arg(box->objectName())
                                   .arg(box->x());
        }
        QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(LabelsFitTest)
#include "tst_labelsfit.moc"
