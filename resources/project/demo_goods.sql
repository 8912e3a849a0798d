-- The seven goods of the demonstration projects, on quick-call keys 1 to 7.
-- Their label templates are set by each demonstration image.

INSERT INTO Goods (ID, Code, BasicUnit, Price, NameTextAlignmentID, ShelfLife, BarcodePrefix,
    VisibleName, Name, VisibleIngredients, Ingredients, PLU, Barcode)
VALUES (1, '1', 'кг', '390,00', 1, '15', 0,
    'Колбаса варёная Докторская', 'Колбаса варёная|Докторская',
    'Свинина, говядина, яйца куриные, молоко сухое, соль, сахар, специи', 'Свинина, говядина, яйца куриные, молоко|сухое, соль, сахар, специи', 1, '0');
INSERT INTO Goods (ID, Code, BasicUnit, Price, NameTextAlignmentID, ShelfLife, BarcodePrefix,
    VisibleName, Name, VisibleIngredients, Ingredients, PLU, Barcode)
VALUES (2, '2', 'кг', '520,00', 1, '60', 0,
    'Сыр Российский', 'Сыр|Российский',
    'Молоко нормализованное пастеризованное, соль, закваска, сычужный фермент', 'Молоко нормализованное пастеризованное,|соль, закваска, сычужный фермент', 2, '0');
INSERT INTO Goods (ID, Code, BasicUnit, Price, NameTextAlignmentID, ShelfLife, BarcodePrefix,
    VisibleName, Name, VisibleIngredients, Ingredients, PLU, Barcode)
VALUES (3, '3', 'кг', '318,00', 1, '7', 0,
    'Филе куриное охлаждённое', 'Филе куриное|охлаждённое',
    'Филе грудки цыплёнка-бройлера без кожи и костей', 'Филе грудки цыплёнка-бройлера|без кожи и костей', 3, '0');
INSERT INTO Goods (ID, Code, BasicUnit, Price, NameTextAlignmentID, ShelfLife, BarcodePrefix,
    VisibleName, Name, VisibleIngredients, Ingredients, PLU, Barcode)
VALUES (4, '4', 'кг', '690,00', 1, '30', 0,
    'Сёмга слабосолёная', 'Сёмга|слабосолёная',
    'Сёмга атлантическая, соль пищевая', 'Сёмга атлантическая, соль пищевая', 4, '0');
INSERT INTO Goods (ID, Code, BasicUnit, Price, NameTextAlignmentID, ShelfLife, BarcodePrefix,
    VisibleName, Name, VisibleIngredients, Ingredients, PLU, Barcode)
VALUES (5, '5', 'кг', '580,00', 1, '20', 0,
    'Окорок копчёно-варёный', 'Окорок|копчёно-варёный',
    'Свинина, соль, сахар, экстракт пряностей, дым древесный', 'Свинина, соль, сахар,|экстракт пряностей, дым древесный', 5, '0');
INSERT INTO Goods (ID, Code, BasicUnit, Price, NameTextAlignmentID, ShelfLife, BarcodePrefix,
    VisibleName, Name, VisibleIngredients, Ingredients, PLU, Barcode)
VALUES (6, '6', 'кг', '460,00', 1, '90', 0,
    'Конфеты шоколадные «Белочка»', 'Конфеты шоколадные|«Белочка»',
    'Сахар, какао тёртое, масло какао, ядро лесного ореха, лецитин', 'Сахар, какао тёртое, масло какао,|ядро лесного ореха, лецитин', 6, '0');
INSERT INTO Goods (ID, Code, BasicUnit, Price, NameTextAlignmentID, ShelfLife, BarcodePrefix,
    VisibleName, Name, VisibleIngredients, Ingredients, PLU, Barcode)
VALUES (7, '7', 'кг', '345,00', 1, '45', 0,
    'Печенье овсяное', 'Печенье|овсяное',
    'Мука пшеничная, хлопья овсяные, сахар, маргарин, изюм, соль, разрыхлитель', 'Мука пшеничная, хлопья овсяные, сахар,|маргарин, изюм, соль, разрыхлитель', 7, '0');

UPDATE Keypad SET GoodsID = Key WHERE Key BETWEEN 1 AND 7;
