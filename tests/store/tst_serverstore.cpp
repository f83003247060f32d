// The store on a real PostgreSQL server (the one scripts/test starts; ORDWELL_TEST_SERVER holds
// its connection string): the same layout, refusals, look-ups and schema versions as the files.
#include "common/Sql.h"
#include "store/DatabaseFile.h"
#include "store/SchemaUpgrade.h"
#include "store/Schemas.h"
#include "store/ServerStore.h"
#include "support/TestSupport.h"

#include <QSqlQuery>
#include <QTest>

using namespace ordwell;

namespace {

const QString Admin = QStringLiteral("admin");
const QString Conn = QStringLiteral("server");

QString server() {
    return test::testServer();
}

QStringList columnsOf(const QSqlDatabase& db, const QString& schema) {
    QStringList out;
    auto q = Sql::exec(db,
                       QStringLiteral("SELECT table_name || '.' || column_name || ' ' || data_type || ' ' || "
                                      "is_nullable FROM information_schema.columns WHERE table_schema = ? "
                                      "ORDER BY 1"),
                       {schema});
    while (q && q.value().next())
        out << q.value().value(0).toString();
    auto idx = Sql::exec(db,
                         QStringLiteral("SELECT indexname || ' ' || replace(indexdef, ?, '') FROM pg_indexes WHERE "
                                        "schemaname = ? ORDER BY 1"),
                         {schema + QLatin1Char('.'), schema});
    while (idx && idx.value().next())
        out << idx.value().value(0).toString();
    return out;
}

} // namespace

class TestServerStore : public test::StrictTest {
    Q_OBJECT
private slots:
    void initTestCase() {
        test::initTestEnvironment();
        ORDWELL_NEEDS_TEST_SERVER();
    }

    // Each test starts from a server database holding nothing of ours.
    void init() {
        const QString problem = test::dropOrdwellSchemas();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    void cleanup() {
        DatabaseFile::close(Conn);
        DatabaseFile::close(Admin);
    }

    void bothKindsKeepTheirRulesOnTheServer() {
        {
            auto admin = ServerStore::connect(Admin, server());
            QVERIFY(ServerStore::createSystem(*admin));
            QVERIFY(ServerStore::createVendor(*admin, QStringLiteral(" ABC ")));
            const Status twice = ServerStore::createVendor(*admin, QStringLiteral("abc"));
            QVERIFY(!twice);
            QVERIFY2(twice.message().contains(QStringLiteral("already holds")), qPrintable(twice.message()));
        }
        {
            auto system = ServerStore::openSystem(Conn, server());
            QVERIFY2(system, qPrintable(system.message()));
            // The same refusals, told apart the same way, as on the files.
            const auto refusalOf = [&system](const QVariant& location) {
                Sql::Refusal why = Sql::Refusal::None;
                Sql::run(*system,
                         QStringLiteral("INSERT INTO Sysset (location, add1, county, postcode, contact, telephone, "
                                        "email) VALUES (?, '1 High St', 'Kent', 'CT1 1AA', 'Ann', '01', 'a@b')"),
                         {location}, &why);
                return why;
            };
            QCOMPARE(refusalOf(QStringLiteral("Acme")), Sql::Refusal::None);
            QCOMPARE(refusalOf(QStringLiteral("ACME")), Sql::Refusal::Duplicate);
            QCOMPARE(refusalOf(QString(51, QLatin1Char('x'))), Sql::Refusal::TooLongOrInvalid);
            QCOMPARE(refusalOf(QVariant(QMetaType::fromType<QString>())), Sql::Refusal::Missing);
            QVERIFY(refusalOf(QString()) != Sql::Refusal::None); // an empty required text is no value
            QCOMPARE(SchemaUpgrade::storedVersion(*system).value(), systemSchema().version());
        }
        DatabaseFile::close(Conn);

        auto vendor = ServerStore::openVendor(Conn, server(), QStringLiteral("ABC"));
        QVERIFY2(vendor, qPrintable(vendor.message()));
        Sql::Refusal why = Sql::Refusal::None;
        QVERIFY(!Sql::run(*vendor,
                          QStringLiteral("INSERT INTO orderhead (orderid, orderdate, status, totalval) VALUES "
                                         "('X1', '31/12/2010', 'L', 0)"),
                          {}, &why));
        QCOMPARE(why, Sql::Refusal::TooLongOrInvalid);
    }

    void olderDataIsUpgradedAndNewerRefused() {
        {
            auto admin = ServerStore::connect(Admin, server());
            QVERIFY(ServerStore::createVendor(*admin, QStringLiteral("NEW")));
            QVERIFY(ServerStore::createVendor(*admin, QStringLiteral("OLD")));
            // The first layout: the later additions taken away.
            for (const char* sql : {"DROP TABLE vendor_old.orderlease", "DROP TABLE vendor_old.reportfile",
                                    "DROP INDEX vendor_old.items_gtin", "ALTER TABLE vendor_old.items DROP COLUMN gtin",
                                    "ALTER TABLE vendor_old.items DROP COLUMN unitcode",
                                    "ALTER TABLE vendor_old.vendor DROP COLUMN peppolscheme, DROP COLUMN peppolid, "
                                    "DROP COLUMN legalname, DROP COLUMN country",
                                    "DROP TABLE vendor_old.schemaversion",
                                    "INSERT INTO vendor_old.items (code, descr, packqty, defqty, price, priceexp) "
                                    "VALUES ('K1', 'Kept', 1, 1, 12500, '2030-01-01')"})
                QVERIFY2(Sql::run(*admin, QString::fromLatin1(sql)), sql);
            // An index by the name the upgrade makes, left by hand, makes its step fail.
            QVERIFY(Sql::run(*admin, QStringLiteral("CREATE INDEX items_gtin ON vendor_old.items (descr)")));
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("items_gtin.*already exists")));
        auto failed = ServerStore::openVendor(Conn, server(), QStringLiteral("OLD"));
        QVERIFY(!failed);
        QVERIFY2(failed.message().contains(QStringLiteral("could not be upgraded to version 2")),
                 qPrintable(failed.message()));
        {
            auto admin = ServerStore::connect(Admin, server());
            // Nothing of the failed upgrade stayed: the column is still missing.
            QCOMPARE(Sql::scalar(*admin, QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE "
                                                        "table_schema = 'vendor_old' AND column_name = 'gtin'"))
                         ->toInt(),
                     0);
            QVERIFY(Sql::run(*admin, QStringLiteral("DROP INDEX vendor_old.items_gtin")));
        }
        {
            auto upgraded = ServerStore::openVendor(Conn, server(), QStringLiteral("OLD"));
            QVERIFY2(upgraded, qPrintable(upgraded.message()));
            QCOMPARE(Sql::scalar(*upgraded, QStringLiteral("SELECT descr FROM items WHERE code = 'k1'"))->toString(),
                     QStringLiteral("Kept"));
        }
        DatabaseFile::close(Conn);
        {
            auto admin = ServerStore::connect(Admin, server());
            QCOMPARE(columnsOf(*admin, QStringLiteral("vendor_old")), columnsOf(*admin, QStringLiteral("vendor_new")));
            QVERIFY(Sql::run(*admin, QStringLiteral("UPDATE vendor_new.schemaversion SET version = version + 1")));
        }
        auto newer = ServerStore::openVendor(Conn, server(), QStringLiteral("NEW"));
        QVERIFY(!newer);
        QVERIFY2(newer.message().contains(QStringLiteral("newer version of Ordwell")), qPrintable(newer.message()));
        QVERIFY(!DatabaseFile::isOpen(Conn));
    }

    void addressesAreReadAndUnreachableServersNamed() {
        QCOMPARE(ServerStore::keywordForm(QStringLiteral("postgresql://clerk@shop-server:5433/ordwell?sslmode=require"))
                     .value(),
                 QStringLiteral("host='shop-server' port='5433' user='clerk' dbname='ordwell' sslmode='require'"));
        QVERIFY(!ServerStore::keywordForm(QStringLiteral("shop-server")));
        QCOMPARE(ServerStore::describe(QStringLiteral("postgresql://clerk:secret@shop-server/ordwell")),
                 QStringLiteral("database ordwell on shop-server"));
        const auto unreachable = ServerStore::connect(Conn, QStringLiteral("host=/nonexistent dbname=stock"));
        QVERIFY(!unreachable);
        QVERIFY2(unreachable.message().contains(QStringLiteral("database stock on this computer (/nonexistent)")),
                 qPrintable(unreachable.message()));
        QVERIFY(!QSqlDatabase::contains(Conn));
    }
};

QTEST_MAIN(TestServerStore)
#include "tst_serverstore.moc"
