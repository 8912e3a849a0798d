-- Label templates of the demonstration projects of the editions with the label
-- editor: five main and five total templates named as the editor expects, with
-- LabelID equal to FormatNumber. Element numbers run on from the main into the
-- total templates, the way the editor's formats are read back.

-- Основная этикетка 1
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (1, 4, 1, 30, 0, 0, 0, 0, 0, 0, 'Основная этикетка 1', 4);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (2, 4, 1, 30, 3, 0, 22, 8, 54, 6, NULL, 4);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (3, 4, 1, 30, 121, 0, 3, 12, 26, 0, 'P2P1T5T4T3T2T1W5W4W3W2W1K1', 4);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (4, 4, 1, 30, 77, 28, 16, 2, 12, 1, 'масса, кг', 4);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (5, 4, 1, 30, 5, 28, 12, 4, 12, 5, NULL, 4);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (6, 4, 1, 30, 77, 42, 16, 2, 12, 1, 'цена, руб/кг', 4);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (7, 4, 1, 30, 8, 42, 12, 4, 12, 3, NULL, 4);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (8, 4, 1, 30, 77, 28, 8, 2, 10, 1, 'сумма:', 4);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (9, 4, 1, 30, 9, 28, 3, 5, 20, 6, NULL, 4);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (10, 4, 1, 30, 77, 49, 3, 3, 5, 2, ' р', 4);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (11, 4, 1, 30, 77, 0, 17, 2, 8, 1, 'упак.:', 4);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (12, 4, 1, 30, 10, 8, 17, 3, 10, 2, NULL, 4);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (13, 4, 1, 30, 2, 19, 17, 3, 8, 2, NULL, 4);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (14, 4, 1, 30, 76, 27, 2, 20, 27, 1, NULL, 4);

-- Основная этикетка 2
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (15, 5, 2, 40, 0, 0, 0, 0, 0, 0, 'Основная этикетка 2', 5);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (16, 5, 2, 40, 3, 0, 33, 6, 54, 4, NULL, 5);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (17, 5, 2, 40, 4, 0, 25, 8, 54, 1, NULL, 5);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (18, 5, 2, 40, 121, 0, 7, 12, 26, 0, 'P2P1T5T4T3T2T1W5W4W3W2W1K1', 5);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (19, 5, 2, 40, 77, 28, 21, 2, 12, 1, 'масса, кг', 5);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (20, 5, 2, 40, 5, 28, 17, 4, 12, 5, NULL, 5);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (21, 5, 2, 40, 77, 42, 21, 2, 12, 1, 'цена, руб/кг', 5);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (22, 5, 2, 40, 8, 42, 17, 4, 12, 3, NULL, 5);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (23, 5, 2, 40, 77, 28, 13, 2, 12, 1, 'стоимость:', 5);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (24, 5, 2, 40, 9, 28, 8, 5, 21, 6, NULL, 5);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (25, 5, 2, 40, 77, 49, 8, 3, 5, 2, ' р', 5);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (26, 5, 2, 40, 76, 27, 7, 16, 27, 1, NULL, 5);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (27, 5, 2, 40, 77, 0, 21, 2, 9, 1, 'упаковано:', 5);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (28, 5, 2, 40, 10, 9, 21, 3, 10, 2, NULL, 5);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (29, 5, 2, 40, 75, 49, 2, 4, 5, 0, (SELECT Picture FROM temp.Logos WHERE Name = 'fish'), 5);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (30, 5, 2, 40, 77, 0, 2, 4, 48, 1, 'ООО «Люмора-Продукт»|г. Тверь, ул. Заводская, д. 7', 5);

-- Основная этикетка 3
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (31, 6, 3, 40, 0, 0, 0, 0, 0, 0, 'Основная этикетка 3', 6);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (32, 6, 3, 40, 3, 0, 34, 5, 54, 4, NULL, 6);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (33, 6, 3, 40, 76, 0, 33, 0, 54, 2, NULL, 6);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (34, 6, 3, 40, 4, 0, 24, 9, 54, 1, NULL, 6);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (35, 6, 3, 40, 121, 28, 6, 12, 26, 0, 'P2P1T5T4T3T2T1W5W4W3W2W1K1', 6);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (36, 6, 3, 40, 77, 0, 20, 2, 14, 1, 'масса нетто, кг', 6);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (37, 6, 3, 40, 5, 0, 15, 5, 14, 6, NULL, 6);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (38, 6, 3, 40, 77, 15, 20, 2, 12, 1, 'цена, руб/кг', 6);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (39, 6, 3, 40, 8, 15, 16, 4, 12, 3, NULL, 6);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (40, 6, 3, 40, 77, 0, 11, 2, 10, 1, 'стоимость:', 6);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (41, 6, 3, 40, 9, 0, 6, 5, 22, 7, NULL, 6);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (42, 6, 3, 40, 77, 22, 6, 3, 5, 2, ' р', 6);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (43, 6, 3, 40, 77, 28, 21, 2, 12, 1, 'упаковано:', 6);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (44, 6, 3, 40, 10, 40, 21, 3, 10, 2, NULL, 6);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (45, 6, 3, 40, 77, 28, 18, 2, 12, 1, 'годен до:', 6);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (46, 6, 3, 40, 12, 40, 18, 3, 10, 2, NULL, 6);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (47, 6, 3, 40, 75, 49, 1, 4, 5, 0, (SELECT Picture FROM temp.Logos WHERE Name = 'fish'), 6);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (48, 6, 3, 40, 77, 0, 1, 4, 48, 1, 'ООО «Люмора-Продукт»|г. Тверь, ул. Заводская, д. 7', 6);

-- Основная этикетка 4
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (49, 7, 4, 60, 0, 0, 0, 0, 0, 0, 'Основная этикетка 4', 7);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (50, 7, 4, 60, 3, 0, 50, 9, 54, 6, NULL, 7);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (51, 7, 4, 60, 76, 0, 49, 0, 54, 2, NULL, 7);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (52, 7, 4, 60, 4, 0, 33, 15, 54, 1, NULL, 7);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (53, 7, 4, 60, 77, 0, 29, 2, 12, 1, 'PLU товара:', 7);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (54, 7, 4, 60, 2, 12, 29, 3, 10, 2, NULL, 7);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (55, 7, 4, 60, 77, 27, 29, 2, 12, 1, 'упаковано:', 7);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (56, 7, 4, 60, 10, 39, 29, 3, 10, 2, NULL, 7);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (57, 7, 4, 60, 77, 27, 26, 2, 12, 1, 'годен до:', 7);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (58, 7, 4, 60, 12, 39, 26, 3, 10, 2, NULL, 7);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (59, 7, 4, 60, 121, 0, 8, 16, 26, 0, 'P2P1T5T4T3T2T1W5W4W3W2W1K1', 7);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (60, 7, 4, 60, 77, 28, 21, 2, 26, 1, 'масса нетто, кг', 7);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (61, 7, 4, 60, 5, 28, 16, 5, 26, 6, NULL, 7);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (62, 7, 4, 60, 77, 28, 13, 2, 12, 1, 'цена, руб/кг', 7);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (63, 7, 4, 60, 8, 40, 13, 3, 14, 3, NULL, 7);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (64, 7, 4, 60, 9, 28, 7, 5, 26, 7, NULL, 7);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (65, 7, 4, 60, 75, 49, 1, 4, 5, 0, (SELECT Picture FROM temp.Logos WHERE Name = 'fish'), 7);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (66, 7, 4, 60, 77, 0, 1, 5, 48, 1, 'ООО «Люмора-Продукт»|г. Тверь, ул. Заводская, д. 7|тел. (4822) 55-01-23', 7);

-- Основная этикетка 5
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (67, 8, 5, 60, 0, 0, 0, 0, 0, 0, 'Основная этикетка 5', 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (68, 8, 5, 60, 3, 0, 48, 11, 49, 8, NULL, 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (69, 8, 5, 60, 75, 49, 54, 4, 5, 0, (SELECT Picture FROM temp.Logos WHERE Name = 'fish'), 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (70, 8, 5, 60, 4, 0, 32, 15, 54, 1, NULL, 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (71, 8, 5, 60, 76, 0, 31, 0, 54, 2, NULL, 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (72, 8, 5, 60, 77, 0, 27, 2, 10, 1, 'вес, кг', 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (73, 8, 5, 60, 5, 0, 22, 5, 17, 6, NULL, 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (74, 8, 5, 60, 77, 18, 27, 2, 12, 1, 'цена, руб/кг', 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (75, 8, 5, 60, 8, 18, 22, 5, 17, 6, NULL, 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (76, 8, 5, 60, 77, 36, 27, 2, 12, 1, 'сумма, руб', 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (77, 8, 5, 60, 9, 36, 22, 5, 18, 7, NULL, 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (78, 8, 5, 60, 76, 0, 21, 0, 54, 2, NULL, 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (79, 8, 5, 60, 121, 0, 4, 16, 26, 0, 'P2P1T5T4T3T2T1W5W4W3W2W1K1', 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (80, 8, 5, 60, 77, 28, 17, 2, 12, 1, 'упаковано:', 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (81, 8, 5, 60, 10, 40, 17, 3, 10, 2, NULL, 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (82, 8, 5, 60, 77, 28, 14, 2, 12, 1, 'годен до:', 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (83, 8, 5, 60, 12, 40, 14, 3, 10, 2, NULL, 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (84, 8, 5, 60, 77, 28, 11, 2, 12, 1, 'PLU товара:', 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (85, 8, 5, 60, 2, 40, 11, 3, 10, 2, NULL, 8);
INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (86, 8, 5, 60, 77, 28, 3, 7, 26, 1, 'ООО «Люмора-Продукт»|г. Тверь, ул. Заводская, д. 7|тел. (4822) 55-01-23', 8);

-- Итоговая этикетка 1
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (87, 9, 1, 30, 0, 0, 0, 0, 0, 0, 'Итоговая этикетка 1', 9);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (88, 9, 1, 30, 77, 0, 24, 5, 54, 6, 'ИТОГО', 9);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (89, 9, 1, 30, 121, 0, 3, 12, 26, 0, 'P2P1C5C4C3C2C1W5W4W3W2W1K1', 9);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (90, 9, 1, 30, 77, 28, 18, 2, 26, 1, 'масса, кг', 9);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (91, 9, 1, 30, 5, 28, 14, 4, 26, 5, NULL, 9);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (92, 9, 1, 30, 77, 28, 11, 2, 26, 1, 'сумма, руб', 9);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (93, 9, 1, 30, 9, 28, 3, 7, 26, 7, NULL, 9);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (94, 9, 1, 30, 10, 0, 18, 3, 10, 2, NULL, 9);

-- Итоговая этикетка 2
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (95, 10, 2, 40, 0, 0, 0, 0, 0, 0, 'Итоговая этикетка 2', 10);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (96, 10, 2, 40, 77, 0, 33, 6, 54, 6, 'ИТОГО', 10);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (97, 10, 2, 40, 121, 0, 8, 14, 26, 0, 'P2P1C5C4C3C2C1W5W4W3W2W1K1', 10);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (98, 10, 2, 40, 77, 28, 27, 2, 26, 1, 'масса, кг', 10);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (99, 10, 2, 40, 5, 28, 21, 6, 26, 6, NULL, 10);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (100, 10, 2, 40, 77, 28, 17, 2, 26, 1, 'сумма, руб', 10);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (101, 10, 2, 40, 9, 28, 8, 8, 26, 8, NULL, 10);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (102, 10, 2, 40, 77, 0, 25, 2, 14, 1, 'дата:', 10);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (103, 10, 2, 40, 10, 14, 25, 3, 10, 2, NULL, 10);

-- Итоговая этикетка 3
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (104, 11, 3, 40, 0, 0, 0, 0, 0, 0, 'Итоговая этикетка 3', 11);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (105, 11, 3, 40, 77, 0, 34, 5, 54, 5, 'ИТОГОВАЯ ЭТИКЕТКА', 11);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (106, 11, 3, 40, 76, 0, 33, 0, 54, 2, NULL, 11);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (107, 11, 3, 40, 77, 0, 28, 2, 18, 1, 'кол-во взвешиваний:', 11);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (108, 11, 3, 40, 16, 18, 28, 3, 8, 2, NULL, 11);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (109, 11, 3, 40, 121, 0, 7, 14, 26, 0, 'P2P1C5C4C3C2C1W5W4W3W2W1K1', 11);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (110, 11, 3, 40, 77, 28, 26, 2, 26, 1, 'общая масса, кг', 11);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (111, 11, 3, 40, 5, 28, 20, 6, 26, 6, NULL, 11);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (112, 11, 3, 40, 77, 28, 16, 2, 26, 1, 'общая сумма, руб', 11);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (113, 11, 3, 40, 9, 28, 7, 8, 26, 8, NULL, 11);

-- Итоговая этикетка 4
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (114, 12, 4, 60, 0, 0, 0, 0, 0, 0, 'Итоговая этикетка 4', 12);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (115, 12, 4, 60, 77, 0, 50, 8, 54, 8, 'ИТОГО', 12);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (116, 12, 4, 60, 76, 0, 48, 0, 54, 2, NULL, 12);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (117, 12, 4, 60, 77, 0, 43, 2, 26, 1, 'кол-во взвешиваний:', 12);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (118, 12, 4, 60, 16, 27, 43, 3, 10, 2, NULL, 12);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (119, 12, 4, 60, 121, 0, 10, 20, 26, 0, 'P2P1C5C4C3C2C1W5W4W3W2W1K1', 12);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (120, 12, 4, 60, 77, 28, 36, 2, 26, 1, 'общая масса, кг', 12);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (121, 12, 4, 60, 5, 28, 28, 7, 26, 10, NULL, 12);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (122, 12, 4, 60, 77, 28, 23, 2, 26, 1, 'общая сумма, руб', 12);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (123, 12, 4, 60, 9, 28, 12, 10, 26, 10, NULL, 12);

-- Итоговая этикетка 5
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (124, 13, 5, 60, 0, 0, 0, 0, 0, 0, 'Итоговая этикетка 5', 13);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (125, 13, 5, 60, 77, 0, 50, 8, 49, 8, 'ИТОГО', 13);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (126, 13, 5, 60, 75, 49, 54, 4, 5, 0, (SELECT Picture FROM temp.Logos WHERE Name = 'fish'), 13);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (127, 13, 5, 60, 76, 0, 48, 0, 54, 2, NULL, 13);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (128, 13, 5, 60, 77, 0, 43, 2, 26, 1, 'кол-во взвешиваний:', 13);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (129, 13, 5, 60, 16, 27, 43, 3, 10, 2, NULL, 13);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (130, 13, 5, 60, 77, 0, 39, 2, 10, 1, 'дата:', 13);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (131, 13, 5, 60, 10, 10, 39, 3, 10, 2, NULL, 13);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (132, 13, 5, 60, 121, 0, 10, 20, 26, 0, 'P2P1C5C4C3C2C1W5W4W3W2W1K1', 13);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (133, 13, 5, 60, 5, 28, 28, 7, 26, 10, NULL, 13);
INSERT INTO TotalTemplates (ID, FormatNumber, Button, FormatHeight, ValueCode, X, Y, Height, Width, Scale, Value, LabelID) VALUES (134, 13, 5, 60, 9, 28, 12, 10, 26, 10, NULL, 13);
