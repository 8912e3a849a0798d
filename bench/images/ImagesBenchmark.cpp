// Building every scale data image for a project of 20,000 goods (reading the
// rows through Qt SQL, then the builders), against a baseline of reading the
// same columns of the same rows into memory with the plain SQLite C API.
// Two projects: short ingredients, where every good fits the goods image, and
// long ones, where the image fills after some thousand goods (the reading
// still covers all 20,000).

#include "app/ScaleLanguage.h"
#include "project/ProjectImages.h"
#include "upload/AnsiCodePage.h"
#include "upload/ScaleImageReader.h"
#include "upload/ScaleImages.h"

using ScaleImageReader::GoodsColumnList;

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kGoods = 20000;

const char *const kFoods[] = {"Колбаса варёная", "Сыр", "Филе куриное", "Сёмга", "Окорок",
                              "Конфеты шоколадные", "Печенье", "Ветчина", "Грудинка", "Сельдь",
                              "Творог", "Халва подсолнечная", "Пряники", "Карбонад", "Скумбрия"};
const char *const kKinds[] = {"Докторская", "Российский", "охлаждённое", "слабосолёная",
                              "копчёно-варёный", "«Белочка»", "овсяное", "для завтрака",
                              "по-домашнему", "холодного копчения", "9%", "ванильная",
                              "мятные", "запечённый", "в масле"};
const char *const kParts[] = {"свинина", "говядина", "мясо птицы механической обвалки",
                              "молоко сухое обезжиренное", "соль поваренная пищевая", "сахар",
                              "специи", "чеснок", "яйца куриные", "крахмал картофельный",
                              "мука пшеничная высшего сорта", "масло растительное",
                              "стабилизатор (пирофосфат натрия)", "антиокислитель (аскорбиновая "
                              "кислота)", "фиксатор окраски (нитрит натрия)", "какао тёртое",
                              "ароматизатор натуральный", "регулятор кислотности (лимонная "
                              "кислота)", "эмульгатор (лецитин соевый)", "разрыхлитель"};

struct Text {
    std::string value;
    bool null = true;
};

// One row as the plain C API reads it: every column as text or integer.
struct PlainRow {
    std::vector<Text> texts;
    std::vector<sqlite3_int64> integers;
};

// longIngredients: 6 to 23 parts each (the goods image fills after a few
// thousand goods); otherwise 0 to 2 parts, so that all 20,000 goods fit.
QString MakeProject(const QString &path, bool longIngredients)
{
    QString error;
    if (!WriteStoredImage(QStringLiteral("DevaDaruDudozev"), path, &error))
        return error;
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return QStringLiteral("cannot open the project");
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Goods (ID, Code, BasicUnit, Price, NameTextAlignmentID, "
                       "ShelfLife, BarcodePrefix, VisibleName, Name, VisibleIngredients, "
                       "Ingredients, PLU, Barcode, MainLabelFormatNumber, TotalLabelFormatNumber) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    std::mt19937 random(20000);
    auto pick = [&](auto &list) { return list[random() % std::size(list)]; };
    for (int id = 1; id <= kGoods; ++id) {
        const std::string name = std::string(pick(kFoods)) + "|" + pick(kKinds) + " №" +
                                 std::to_string(id);
        std::string ingredients;
        const int parts = longIngredients ? 6 + int(random() % 18) : int(random() % 2);
        for (int i = 0; i < parts; ++i) {
            ingredients += i ? (i % 5 == 0 ? ",|" : ", ") : "";
            ingredients += pick(kParts);
        }
        std::string visibleName = name, visibleIngredients = ingredients;
        for (char &c : visibleName)
            c = c == '|' ? ' ' : c;
        for (char &c : visibleIngredients)
            c = c == '|' ? ' ' : c;
        const std::string code = std::to_string(id);
        const std::string price = std::to_string(50 + random() % 2000) + ",00";
        const std::string shelf = std::to_string(1 + random() % 90);
        sqlite3_bind_int(insert, 1, id);
        sqlite3_bind_text(insert, 2, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, "кг", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, price.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 5, 1);
        sqlite3_bind_text(insert, 6, shelf.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 7, 0);
        sqlite3_bind_text(insert, 8, visibleName.substr(0, 255).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 9, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 10, visibleIngredients.substr(0, 255).c_str(), -1,
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 11, ingredients.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 12, id);
        sqlite3_bind_text(insert, 13, "0", -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 14, 9);
        sqlite3_bind_int(insert, 15, 24);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "UPDATE Keypad SET GoodsID = Key * 100", nullptr, nullptr, nullptr);
    const int committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return committed == SQLITE_OK ? QString() : QStringLiteral("cannot fill the project");
}

// Reads every row of one query: integer columns as integers, others as text.
size_t ReadPlain(sqlite3 *db, const char *sql, std::vector<PlainRow> &rows)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        PlainRow row;
        row.texts.resize(size_t(columns));
        row.integers.resize(size_t(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER: row.integers[size_t(c)] = sqlite3_column_int64(statement, c); break;
            case SQLITE_NULL: break;
            default: {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, c));
                row.texts[size_t(c)] = {std::string(text, size_t(sqlite3_column_bytes(statement, c))),
                                        false};
            }
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows.size();
}

size_t ReadAllPlain(sqlite3 *db)
{
    size_t total = 0;
    const std::string goods = "select " + GoodsColumnList().toStdString() + " from Goods";
    const std::string templates = "select FormatNumber, PrintDirection, ValueCode, X, Y, Height, "
                                  "Width, Scale, BarcodePrefix, Value from ";
    for (const std::string &sql :
         {goods, templates + "MainTemplates", templates + "TotalTemplates",
          std::string("select Name, Value from Settings"), std::string("select Key, GoodsID from Keypad"),
          std::string("select ID, Code from Goods")}) {
        std::vector<PlainRow> rows;
        total += ReadPlain(db, sql.c_str(), rows);
        benchmark::DoNotOptimize(rows.data());
    }
    return total;
}

void BM_BuildAllImagesVsSqliteRead(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.mdb"));
    const QString made = MakeProject(path, state.range(0) != 0);
    if (!made.isEmpty()) {
        state.SkipWithError(made.toUtf8().constData());
        return;
    }
    sqlite3 *plain = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        state.SkipWithError("sqlite3 could not open the project");
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench");
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            state.SkipWithError("Qt SQL could not open the project");
            return;
        }
        const ScaleCharTable table;
        const AnsiCodePage hostCodePage = AnsiCodePage::Windows1251();
        ScaleImages images;
        double buildSeconds = 0;
        double readSeconds = 0;
        int goodsWritten = 0;
        for (auto _ : state) {
            auto start = Clock::now();
            const size_t plainRows = ReadAllPlain(plain);
            const double readTime = std::chrono::duration<double>(Clock::now() - start).count();

            start = Clock::now();
            ScaleImageInputs inputs;
            QString error;
            if (!ScaleImageReader::ReadAllGoods(db, inputs.goods, &error) ||
                !ScaleImageReader::ReadProjectParts(db, inputs, &error)) {
                state.SkipWithError(error.toUtf8().constData());
                break;
            }
            inputs.buildTime = QDateTime::currentDateTime();
            const ScaleImagesBuildResult result = BuildAllImages(inputs, table, hostCodePage, images);
            const double buildTime = std::chrono::duration<double>(Clock::now() - start).count();
            if (!result.Ok() || plainRows < size_t(kGoods)) {
                state.SkipWithError("build or read failed");
                break;
            }
            goodsWritten = result.goodsWritten;
            state.SetIterationTime(buildTime);
            buildSeconds += buildTime;
            readSeconds += readTime;
        }
        if (readSeconds > 0) {
            const double iterations = double(state.iterations());
            state.counters["build_ms"] = 1000.0 * buildSeconds / iterations;
            state.counters["sqlite_read_ms"] = 1000.0 * readSeconds / iterations;
            state.counters["ratio"] = buildSeconds / readSeconds;
            state.counters["goods"] = goodsWritten;
            state.counters["image01_bytes"] = images.Image(ScaleImageId::Goods).Count();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    sqlite3_close(plain);
}

} // namespace

BENCHMARK(BM_BuildAllImagesVsSqliteRead)
    ->ArgName("long_ingredients")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
