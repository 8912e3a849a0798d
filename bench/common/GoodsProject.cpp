/*
 * Fills a new project file with generated goods. The stored image is written first. Then one
 * transaction inserts every good through a single prepared statement, points the keypad keys at
 * goods and commits. A fixed-seed std::mt19937 picks names, ingredients, prices and shelf lives
 * from the three word lists, so the same goods count always yields the same rows.
 */
#include "GoodsProject.h"

#include "project/ProjectImages.h"

#include <sqlite3.h>

#include <random>
#include <string>

namespace {

// The generator indexes these lists through std::size, so adding entries needs no other change.
const char *const kFoods[] = {
    "Колбаса варёная", "Сыр",      "Филе куриное", "Сёмга",  "Окорок", "Конфеты шоколадные",
    "Печенье",         "Ветчина",  "Грудинка",     "Сельдь", "Творог", "Халва подсолнечная",
    "Пряники",         "Карбонад", "Скумбрия"};
const char *const kKinds[] = {
    "Докторская", "Российский", "охлаждённое",  "слабосолёная", "копчёно-варёный",
    "«Белочка»",  "овсяное",    "для завтрака", "по-домашнему", "холодного копчения",
    "9%",         "ванильная",  "мятные",       "запечённый",   "в масле"};
// Some entries are split across two adjacent literals, which the compiler joins into one string.
const char *const kParts[] = {"свинина",
                              "говядина",
                              "мясо птицы механической обвалки",
                              "молоко сухое обезжиренное",
                              "соль поваренная пищевая",
                              "сахар",
                              "специи",
                              "чеснок",
                              "яйца куриные",
                              "крахмал картофельный",
                              "мука пшеничная высшего сорта",
                              "масло растительное",
                              "стабилизатор (пирофосфат натрия)",
                              "антиокислитель (аскорбиновая "
                              "кислота)",
                              "фиксатор окраски (нитрит натрия)",
                              "какао тёртое",
                              "ароматизатор натуральный",
                              "регулятор кислотности (лимонная "
                              "кислота)",
                              "эмульгатор (лецитин соевый)",
                              "разрыхлитель"};

} // namespace

QString MakeGoodsProject(const QString &path, int goods, bool longIngredients)
{
    QString error;
    // The image writer's error text is returned unchanged; nothing has been opened yet.
    if (!WriteStoredImage(QStringLiteral("DevaDaruDudozev"), path, &error))
        return error;
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return QStringLiteral("cannot open the project");
    // All inserts share one transaction, and success is judged only by the COMMIT result below.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Goods (ID, Code, BasicUnit, Price, NameTextAlignmentID, "
                       "ShelfLife, BarcodePrefix, VisibleName, Name, VisibleIngredients, "
                       "Ingredients, PLU, Barcode, MainLabelFormatNumber, TotalLabelFormatNumber) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    std::mt19937 random(20000);
    // Taking the value modulo the list length keeps the index in range.
    auto pick = [&](auto &list) { return list[random() % std::size(list)]; };
    for (int id = 1; id <= goods; ++id) {
        const std::string name =
            std::string(pick(kFoods)) + "|" + pick(kKinds) + " №" + std::to_string(id);
        std::string ingredients;
        // Long ingredients get 6 plus 0..17 parts, so 6 to 23 parts; otherwise random()%2 gives 0
        // or 1 part.
        const int parts = longIngredients ? 6 + int(random() % 18) : int(random() % 2);
        for (int i = 0; i < parts; ++i) {
            // Every fifth part after the first is joined with ",|" instead of ", ". For example,
            // seven parts read "a, b, c, d, e,|f, g".
            ingredients += i ? (i % 5 == 0 ? ",|" : ", ") : "";
            ingredients += pick(kParts);
        }
        // The visible copies replace '|' with a space byte by byte, which works on UTF-8 because
        // the byte '|' never occurs inside a multibyte character.
        std::string visibleName = name, visibleIngredients = ingredients;
        for (char &c : visibleName)
            c = c == '|' ? ' ' : c;
        for (char &c : visibleIngredients)
            c = c == '|' ? ' ' : c;
        const std::string code = std::to_string(id);
        // Prices run from 50 to 2049 with a ",00" suffix (for example "123,00"), and shelf lives
        // run from 1 to 90.
        const std::string price = std::to_string(50 + random() % 2000) + ",00";
        const std::string shelf = std::to_string(1 + random() % 90);
        sqlite3_bind_int(insert, 1, id);
        sqlite3_bind_text(insert, 2, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, "кг", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, price.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 5, 1);
        sqlite3_bind_text(insert, 6, shelf.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 7, 0);
        // The visible name is cut to its first 255 bytes. SQLITE_TRANSIENT makes SQLite copy the
        // text before the temporary string dies at the end of the statement.
        sqlite3_bind_text(insert, 8, visibleName.substr(0, 255).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 9, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 10, visibleIngredients.substr(0, 255).c_str(), -1,
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 11, ingredients.c_str(), -1, SQLITE_TRANSIENT);
        // PLU equals the ID, so both run from 1 to goods.
        sqlite3_bind_int(insert, 12, id);
        sqlite3_bind_text(insert, 13, "0", -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 14, 9);
        sqlite3_bind_int(insert, 15, 24);
        sqlite3_step(insert);
        // Reset lets the same statement run for the next good; every parameter is bound again each
        // round.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // Each keypad row gets GoodsID = Key * 100, so key 3 points at good 300.
    sqlite3_exec(db, "UPDATE Keypad SET GoodsID = Key * 100", nullptr, nullptr, nullptr);
    // The connection is closed whether or not the commit succeeded; only the commit decides the
    // returned text.
    const int committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return committed == SQLITE_OK ? QString() : QStringLiteral("cannot fill the project");
}
