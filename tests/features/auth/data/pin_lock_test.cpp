/*
 * Tests the text a PIN is stored as, the table of waits after wrong PINs, and the service that
 * joins the two over a fake secure store and clock. The stored text has four parts split by "$":
 * scheme, rounds, salt and hash, the last two in base64. A wrong PIN raises a stored count, and
 * from the fifth on it also starts a wait during which no PIN is looked at. The right PIN clears
 * both records. Time passes only when a test moves the clock.
 */
#include "features/auth/data/pin_lock_service.h"

#include "core/utils/app_exception.h"
#include "kesto_test.h"
#include "wait.h"

using namespace kesto;
using namespace kesto::testing;
using Outcome = PinCheckResult::Outcome;

namespace {

// Few rounds keep the tests quick; the derivation is the real one.
constexpr int testIterations = 1000;

// The stored text is put together by hand, so matches() is held to the standard itself and not
// merely to whatever create() writes.
TEST(PinVerifierTest, MatchesTheStandardDerivation) {
    // PBKDF2-HMAC-SHA256("password", "salt", 4096 rounds, 32 bytes), a published test vector.
    const QString stored = QStringLiteral("pbkdf2-sha256$4096$") + QString::fromLatin1(QByteArray("salt").toBase64()) +
                           QLatin1Char('$') +
                           QString::fromLatin1(QByteArray::fromHex("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a").toBase64());
    EXPECT_TRUE(PinVerifier::matches(QStringLiteral("password"), stored));
    EXPECT_FALSE(PinVerifier::matches(QStringLiteral("passwore"), stored));
}

TEST(PinVerifierTest, StoresASaltedVerifierNotThePin) {
    const QString first = PinVerifier::create(QStringLiteral("1234"), testIterations);
    const QString second = PinVerifier::create(QStringLiteral("1234"), testIterations);
    EXPECT_FALSE(first.contains(QStringLiteral("1234")));
    EXPECT_TRUE(first.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    EXPECT_NE(first, second);  // fresh salt each time
    EXPECT_TRUE(PinVerifier::isVerifier(first));
    EXPECT_TRUE(PinVerifier::matches(QStringLiteral("1234"), first));
    // The two texts differ in their salt, yet both match, since matches() takes salt and rounds
    // from the stored text.
    EXPECT_TRUE(PinVerifier::matches(QStringLiteral("1234"), second));
    EXPECT_FALSE(PinVerifier::matches(QStringLiteral("1235"), first));
    EXPECT_FALSE(PinVerifier::matches(QString(), first));
}

TEST(PinVerifierTest, DamagedOrOldStoredTexts) {
    const QString good = PinVerifier::create(QStringLiteral("4321"), testIterations);
    // Gives scheme, rounds, salt and hash as parts 0 to 3. The damaged cases change or drop one
    // part of a good text, so a refusal comes from that part alone.
    const QStringList parts = good.split(QLatin1Char('$'));
    struct Case {
        const char* name;
        QString stored;
        bool matches4321;
    } cases[] = {
        {"plain PIN of an older build", QStringLiteral("4321"), true},
        {"other plain PIN", QStringLiteral("1111"), false},
        {"zero rounds", QStringList{parts[0], "0", parts[2], parts[3]}.join('$'), false},
        {"rounds not a number", QStringList{parts[0], "lots", parts[2], parts[3]}.join('$'), false},
        {"absurd rounds", QStringList{parts[0], "999999999", parts[2], parts[3]}.join('$'), false},
        {"broken base64", QStringList{parts[0], parts[1], "@@@", parts[3]}.join('$'), false},
        {"short hash", QStringList{parts[0], parts[1], parts[2], "AAAA"}.join('$'), false},
        {"missing part", QStringList{parts[0], parts[1], parts[2]}.join('$'), false},
        {"other scheme", QStringList{"md5", parts[1], parts[2], parts[3]}.join('$'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Damaged text has to come back as a plain false; an exception would fail the test as
        // well.
        EXPECT_EQ(PinVerifier::matches(QStringLiteral("4321"), c.stored), c.matches4321);
    }
}

TEST(PinVerifierTest, OnlyFourAsciiDigitsArePins) {
    for (const char* pin : {"0000", "1234", "9999"}) EXPECT_TRUE(PinVerifier::isValidPin(QString::fromUtf8(pin))) << pin;
    // The last entry is four Arabic-Indic digits. QChar::isDigit() accepts those, so a check built
    // on it would let them through.
    for (const char* pin : {"", "123", "12345", "12a4", " 123", "\u0661\u0662\u0663\u0664"})
        EXPECT_FALSE(PinVerifier::isValidPin(QString::fromUtf8(pin))) << pin;
}

TEST(PinBackOffTest, WaitsAfterEachWrongPin) {
    // Four failures are free, the fifth costs 30 s and each further one doubles that: the ninth
    // gives 30000 * 16 = 480000. The tenth would give 960000 but is held at 900000. The entry for
    // 1000 failures shows that the doubling does not overflow.
    const std::pair<int, qint64> table[] = {{0, 0},      {4, 0},      {5, 30000},  {6, 60000},   {7, 120000},
                                            {8, 240000}, {9, 480000}, {10, 900000}, {11, 900000}, {1000, 900000}};
    for (const auto& [failures, wait] : table) EXPECT_EQ(PinLockService::waitAfter(failures), wait) << failures;
}

class PinLockTest : public KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        fakes.secureStore->deferred = true;  // answers arrive later, as the keychain's do
        lock = std::make_unique<PinLockService>(*fakes.secureStore, testIterations);
    }
    PinCheckResult check(const char* pin) { return await(lock->check(QString::fromLatin1(pin))); }
    // Stands for time really passing, so a running wait gets shorter. jumpWallClock(), used
    // further down, changes the time of day without that effect.
    void advance(qint64 ms) { fakes.clock->current = fakes.clock->current.addMSecs(ms); }
    // This is the fake's own map, so tests read and write it at once, past the service and the
    // delayed answers.
    QMap<QString, QString>& stored() { return fakes.secureStore->values; }

    std::unique_ptr<PinLockService> lock;
};

TEST_F(PinLockTest, SetsChecksAndRemovesThePin) {
    EXPECT_FALSE(await(lock->isPinSet()));
    EXPECT_EQ(check("1234").outcome, Outcome::Rejected);  // no PIN: nothing opens
    await(lock->setPin(QStringLiteral("1234")));
    EXPECT_TRUE(await(lock->isPinSet()));
    const QString verifier = stored().value(PinLockService::pinKey);
    EXPECT_NE(verifier, QStringLiteral("1234"));
    EXPECT_TRUE(PinVerifier::matches(QStringLiteral("1234"), verifier));
    EXPECT_EQ(check("1234").outcome, Outcome::Accepted);
    // This wrong try comes before removePin() on purpose: the empty store below then shows that
    // any count it left goes away with the PIN.
    EXPECT_EQ(check("4321").outcome, Outcome::Rejected);
    await(lock->removePin());
    EXPECT_TRUE(stored().isEmpty());

    EXPECT_THROW(await(lock->setPin(QStringLiteral("12a4"))), AppException);
    // A refused PIN must fail before anything is written, or the lock would be set to something
    // nobody can type.
    EXPECT_FALSE(stored().contains(PinLockService::pinKey));
}

TEST_F(PinLockTest, DefaultStrengthIsWrittenIntoTheVerifier) {
    // Without the rounds argument the service falls back to its default, which the text below
    // shows as 600000.
    PinLockService standard(*fakes.secureStore);
    // Full strength is slow by design; a busy or instrumented machine needs longer.
    await(standard.setPin(QStringLiteral("2468")), 120000);
    EXPECT_TRUE(stored().value(PinLockService::pinKey).startsWith(QStringLiteral("pbkdf2-sha256$600000$")));
    EXPECT_TRUE(await(standard.check(QStringLiteral("2468")), 120000).accepted());
}

TEST_F(PinLockTest, BacksOffAfterFiveWrongPins) {
    await(lock->setPin(QStringLiteral("1234")));
    for (int i = 1; i <= 4; ++i) {
        const auto r = check("0000");
        EXPECT_EQ(r.outcome, Outcome::Rejected) << i;
        EXPECT_EQ(r.waitMs, 0) << i;
    }
    // The fifth wrong PIN is still looked at, so the outcome is Rejected and not LockedOut; the
    // wait it starts is reported in the same answer.
    auto r = check("0000");
    EXPECT_EQ(r.outcome, Outcome::Rejected);
    EXPECT_EQ(r.waitMs, 30000);

    // While waiting even the right PIN is not looked at, and the try is not counted.
    r = check("1234");
    EXPECT_EQ(r.outcome, Outcome::LockedOut);
    EXPECT_EQ(r.waitMs, 30000);
    advance(29000);
    // 30000 less the 29000 that passed leaves 1000. The refused try before it did not start the
    // wait afresh.
    EXPECT_EQ(check("1234").waitMs, 1000);
    EXPECT_EQ(await(lock->remainingWait()), 1000);
    advance(1000);
    // At exactly the end of the wait the answer is 0, so the next try is looked at.
    EXPECT_EQ(await(lock->remainingWait()), 0);

    r = check("0000");  // sixth wrong PIN: the wait doubles
    // The count outlives the wait: a single wrong PIN is enough for the next, longer one, with no
    // new set of free tries.
    EXPECT_EQ(r.outcome, Outcome::Rejected);
    EXPECT_EQ(r.waitMs, 60000);
    advance(60000);
    r = check("0000");
    EXPECT_EQ(r.waitMs, 120000);

    // The record survives a restart (a new service over the same store).
    PinLockService restarted(*fakes.secureStore, testIterations);
    advance(100000);
    // The seventh failure set 120000 and 100000 have passed, so the new service must find 20000 in
    // the store.
    EXPECT_EQ(await(restarted.remainingWait()), 20000);
    advance(20000);
    EXPECT_TRUE(await(restarted.check(QStringLiteral("1234"))).accepted());
    EXPECT_FALSE(stored().contains(PinLockService::failedAttemptsKey));
    EXPECT_FALSE(stored().contains(PinLockService::lockedUntilKey));
    // Asked of the first service, which has to see that the other one cleared the record in the
    // store they share.
    EXPECT_EQ(check("0000").waitMs, 0);  // counting starts again
}

TEST_F(PinLockTest, ClockSetBackDoesNotLockForever) {
    await(lock->setPin(QStringLiteral("1234")));
    for (int i = 0; i < 5; ++i) check("0000");
    // By the moved clock the stored end lies a day and 30 s ahead. The wait is held to the 30 s
    // that five failures earn.
    advance(-24LL * 3600 * 1000);
    EXPECT_EQ(await(lock->remainingWait()), 30000);
    advance(30000);
    EXPECT_TRUE(check("1234").accepted());
}

TEST_F(PinLockTest, OverlappingWrongPinsAreEachCounted) {
    await(lock->setPin(QStringLiteral("1234")));
    PinLockService other(*fakes.secureStore, testIterations);  // a second screen over the same store
    QList<QFuture<PinCheckResult>> tries;
    // Even tries go to one service and odd ones to the other, and all ten are started before the
    // first is awaited, so their reads and writes of the count can overlap.
    for (int i = 0; i < 10; ++i) tries << (i % 2 ? other : *lock).check(QStringLiteral("0000"));
    QStringList outcomes;
    for (auto& t : tries) {
        const PinCheckResult r = await(t);
        outcomes << QString("%1/%2").arg(r.lockedOut() ? "locked" : r.accepted() ? "open" : "wrong").arg(r.waitMs);
    }
    // Five count, the fifth starts the wait, and the rest meet it: none is lost or let through.
    EXPECT_EQ(outcomes, (QStringList{"wrong/0", "wrong/0", "wrong/0", "wrong/0", "wrong/30000", "locked/30000",
                                     "locked/30000", "locked/30000", "locked/30000", "locked/30000"}));
    // The count stays at 5, not 10, because tries that meet the wait are not counted.
    EXPECT_EQ(stored().value(PinLockService::failedAttemptsKey), "5");
    advance(30000);
    EXPECT_EQ(check("0000").waitMs, 60000);
    EXPECT_EQ(stored().value(PinLockService::failedAttemptsKey), "6");
}

TEST_F(PinLockTest, MovingTheClockForwardDoesNotEndTheWait) {
    await(lock->setPin(QStringLiteral("1234")));
    for (int i = 0; i < 5; ++i) check("0000");
    advance(10000);
    fakes.clock->jumpWallClock(3600LL * 1000);
    // Ten of the 30 seconds really passed; the hour's jump takes nothing off the 20 that are left.
    EXPECT_EQ(await(lock->remainingWait()), 20000);
    EXPECT_EQ(check("1234").outcome, Outcome::LockedOut);
    // The stored end follows, so a restart after the jump still waits what is left.
    EXPECT_EQ(stored().value(PinLockService::lockedUntilKey).toLongLong(),
              fakes.clock->current.toMSecsSinceEpoch() + 20000);
    // Two hours back from one hour ahead puts the clock an hour behind, so the wait must not grow
    // either.
    fakes.clock->jumpWallClock(-2 * 3600LL * 1000);
    EXPECT_EQ(await(lock->remainingWait()), 20000);
    advance(20000);
    EXPECT_TRUE(check("1234").accepted());
}

TEST_F(PinLockTest, UpgradesAPinKeptAsItself) {
    // Written past setPin(), which would store a verifier and leave nothing to upgrade.
    stored()[PinLockService::pinKey] = QStringLiteral("5678");
    EXPECT_TRUE(await(lock->isPinSet()));
    EXPECT_TRUE(check("5678").accepted());
    // A single accepted check is enough to replace the plain text, and the new verifier must still
    // fit the same PIN.
    const QString now = stored().value(PinLockService::pinKey);
    EXPECT_TRUE(PinVerifier::isVerifier(now));
    EXPECT_TRUE(PinVerifier::matches(QStringLiteral("5678"), now));
}

}  // namespace
