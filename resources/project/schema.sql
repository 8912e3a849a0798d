-- Tables of a project database. Every stored project image is built from this
-- file; the load creates Scales from the statement below when a file lacks it.
-- Integer keys are INTEGER PRIMARY KEY so that a plain "select * from" returns
-- rows in key order; the key is always written by the program. Text lengths
-- are kept in the declared types for the record only.

CREATE TABLE System (
    Name VARCHAR(50),
    Value VARCHAR(255),
    Comment VARCHAR(255)
);

CREATE TABLE Settings (
    Name VARCHAR(50) NOT NULL PRIMARY KEY,
    Value VARCHAR(50),
    Changed INTEGER DEFAULT 0
);

CREATE TABLE Fields (
    ID INTEGER PRIMARY KEY DEFAULT 0,
    ValueCode INTEGER DEFAULT 0,
    Name VARCHAR(50),
    ShortName VARCHAR(50)
);

CREATE TABLE Barcodes (
    ID INTEGER PRIMARY KEY DEFAULT 0,
    ShortBarcode VARCHAR(50),
    FullBarcode VARCHAR(50)
);

CREATE TABLE Goods (
    ID INTEGER PRIMARY KEY DEFAULT 0,
    Code VARCHAR(15),
    BasicUnit VARCHAR(5),
    Price VARCHAR(50),
    TareWeight INTEGER DEFAULT 0,
    UnitWeight INTEGER DEFAULT 0,
    GoodsTypeID INTEGER DEFAULT 0,
    GoodsGroupCode INTEGER DEFAULT 0,
    AdditionPercent INTEGER DEFAULT 0,
    NameTextAlignmentID INTEGER DEFAULT 0,
    BestBefore DATETIME,
    ShelfLife VARCHAR(50),
    CertificationCode VARCHAR(50),
    BarcodePrefix INTEGER DEFAULT 0,
    VisibleName VARCHAR(255),
    Name TEXT,
    VisibleIngredients VARCHAR(255),
    Ingredients TEXT,
    PLU INTEGER DEFAULT 0,
    Barcode VARCHAR(50) DEFAULT '0',
    MainLabelFormatNumber INTEGER,
    TotalLabelFormatNumber INTEGER
);

CREATE TABLE SampleGoods (
    ID INTEGER PRIMARY KEY DEFAULT 0,
    Code VARCHAR(15),
    BasicUnit VARCHAR(5),
    Price VARCHAR(50),
    TareWeight INTEGER DEFAULT 0,
    UnitWeight INTEGER DEFAULT 0,
    GoodsTypeID INTEGER DEFAULT 0,
    GoodsGroupCode INTEGER DEFAULT 0,
    AdditionPercent INTEGER DEFAULT 0,
    NameTextAlignmentID INTEGER DEFAULT 0,
    BestBefore DATETIME,
    ShelfLife INTEGER DEFAULT 0,
    CertificationCode VARCHAR(50),
    BarcodePrefix INTEGER DEFAULT 0,
    VisibleName VARCHAR(250),
    Name TEXT,
    VisibleIngredients VARCHAR(250),
    Ingredients TEXT,
    PLU INTEGER DEFAULT 0,
    Barcode VARCHAR(50) DEFAULT '0'
);

CREATE TABLE Keypad (
    Key INTEGER PRIMARY KEY DEFAULT 0,
    GoodsID INTEGER DEFAULT -1
);

CREATE TABLE MainTemplates (
    ID INTEGER PRIMARY KEY DEFAULT 0,
    FormatNumber INTEGER NOT NULL DEFAULT 0,
    Button INTEGER DEFAULT 0,
    FormatHeight INTEGER DEFAULT 0,
    PrintDirection INTEGER NOT NULL DEFAULT 0,
    ValueCode INTEGER NOT NULL DEFAULT 0,
    X INTEGER NOT NULL DEFAULT 0,
    Y INTEGER NOT NULL DEFAULT 0,
    Height INTEGER NOT NULL DEFAULT 0,
    Width INTEGER NOT NULL DEFAULT 0,
    Scale INTEGER NOT NULL DEFAULT 0,
    Value TEXT,
    IsAdvertizing INTEGER DEFAULT 0,
    LabelID INTEGER NOT NULL DEFAULT 0,
    BarcodePrefix INTEGER DEFAULT 0
);
CREATE INDEX MainTemplatesID ON MainTemplates (ID);

CREATE TABLE TotalTemplates (
    ID INTEGER PRIMARY KEY DEFAULT 0,
    FormatNumber INTEGER NOT NULL DEFAULT 0,
    Button INTEGER DEFAULT 0,
    FormatHeight INTEGER DEFAULT 0,
    PrintDirection INTEGER NOT NULL DEFAULT 0,
    ValueCode INTEGER NOT NULL DEFAULT 0,
    X INTEGER NOT NULL DEFAULT 0,
    Y INTEGER NOT NULL DEFAULT 0,
    Height INTEGER NOT NULL DEFAULT 0,
    Width INTEGER NOT NULL DEFAULT 0,
    Scale INTEGER NOT NULL DEFAULT 0,
    Value TEXT,
    IsAdvertizing INTEGER DEFAULT 0,
    LabelID INTEGER NOT NULL DEFAULT 0,
    BarcodePrefix INTEGER DEFAULT 0
);
CREATE INDEX TotalTemplatesID ON TotalTemplates (ID);

CREATE TABLE Scales (
    ID INTEGER DEFAULT 0,
    Name VARCHAR(250),
    Number INTEGER DEFAULT 0,
    Connection VARCHAR(50),
    State VARCHAR(50),
    LastDate VARCHAR(50),
    Used INTEGER DEFAULT 1
);
