// Choosing where this workstation keeps its data: what may be kept in the settings (never a
// password), and the Database Server window testing a real server and keeping the choice.
#include "settings/DatabaseServerDialog.h"
#include "settings/ServerChoice.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

using namespace ordwell;

class TestDatabaseServer : public test::StrictTest {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestEnvironment(); }

    void whatMayBeKept_data() {
        QTest::addColumn<QString>("conninfo");
        QTest::addColumn<QString>("refusal"); // empty: kept
        const QString password = QStringLiteral("A password is never kept");
        QTest::newRow("address") << QStringLiteral("postgresql://clerk@shop-server/ordwell") << QString();
        QTest::newRow("pairs") << QStringLiteral("host=shop-server dbname=ordwell sslmode=require") << QString();
        QTest::newRow("password in address")
            << QStringLiteral("postgresql://clerk:secret@shop-server/ordwell") << password;
        QTest::newRow("password in pairs") << QStringLiteral("host=shop-server password = 'se cret'") << password;
        QTest::newRow("password as a parameter")
            << QStringLiteral("postgresql://shop-server/ordwell?password=secret") << password;
        QTest::newRow("neither form") << QStringLiteral("shop-server") << QStringLiteral("is not a server address");
    }
    void whatMayBeKept() {
        QFETCH(QString, conninfo);
        QFETCH(QString, refusal);
        test::TestFolders folders;
        QSettings settings(folders.settingsFile(), QSettings::IniFormat);
        const Status kept = ServerChoice::keep(settings, conninfo);
        QCOMPARE(bool(kept), refusal.isEmpty());
        QVERIFY2(kept.message().contains(refusal), qPrintable(kept.message()));
        QCOMPARE(ServerChoice::kept(settings), refusal.isEmpty() ? conninfo : QString());
        QVERIFY(!test::fileContents(folders.settingsFile()).contains("secret"));
    }

    // The window as a user meets it: test an unreachable server, then the real one, keep it;
    // open again and go back to the data folder.
    void windowTestsAndKeepsTheChoice() {
        test::TestFolders folders;
        test::ScriptedPrompter prompter;
        QSettings settings(folders.settingsFile(), QSettings::IniFormat);
        {
            DatabaseServerDialog dialog(settings, prompter, QStringLiteral("the folder /data"));
            auto* files = test::child<QRadioButton>(&dialog, QStringLiteral("optfiles"));
            auto* server = test::child<QRadioButton>(&dialog, QStringLiteral("optserver"));
            QVERIFY(files->isChecked() && !dialog.connectionBox()->isEnabled());
            server->setChecked(true);
            QVERIFY(dialog.connectionBox()->isEnabled());
            QCOMPARE(test::child<QLabel>(&dialog, QStringLiteral("lblconnection"))->buddy(), dialog.connectionBox());

            prompter.expect(QStringLiteral("Type the server's address, or choose the data folder."));
            QVERIFY(!dialog.save());

            dialog.connectionBox()->setText(QStringLiteral("host=/nonexistent/ordwell-socket dbname=shop"));
            test::child<QPushButton>(&dialog, QStringLiteral("cmdtest"))->click();
            QVERIFY2(dialog.resultLabel()->text().startsWith(QStringLiteral(
                         "The server could not be reached (database shop on this computer (/nonexistent/")),
                     qPrintable(dialog.resultLabel()->text()));
            QCOMPARE(dialog.resultLabel()->accessibleName(), dialog.resultLabel()->text());

            const QString real = qEnvironmentVariable("ORDWELL_TEST_SERVER");
            if (!real.isEmpty()) {
                dialog.connectionBox()->setText(real);
                dialog.testConnection();
                QVERIFY2(dialog.resultLabel()->text().contains(QStringLiteral("(PostgreSQL 15.")),
                         qPrintable(dialog.resultLabel()->text()));
            }
            dialog.connectionBox()->setText(QStringLiteral("postgresql://clerk@shop-server/ordwell"));
            prompter.expect(QStringLiteral("Ordwell uses the new place for its data from its next start."));
            QVERIFY(dialog.save());
        }
        QCOMPARE(ServerChoice::kept(settings), QStringLiteral("postgresql://clerk@shop-server/ordwell"));

        DatabaseServerDialog again(settings, prompter, QStringLiteral("database ordwell on shop-server"));
        QVERIFY(test::child<QRadioButton>(&again, QStringLiteral("optserver"))->isChecked());
        QCOMPARE(again.connectionBox()->text(), QStringLiteral("postgresql://clerk@shop-server/ordwell"));
        test::child<QRadioButton>(&again, QStringLiteral("optfiles"))->setChecked(true);
        prompter.expect(QStringLiteral("Ordwell uses the new place for its data from its next start."));
        QVERIFY(again.save());
        QVERIFY(!settings.contains(ServerChoice::SettingsKey));
    }
};

QTEST_MAIN(TestDatabaseServer)
#include "tst_databaseserver.moc"
