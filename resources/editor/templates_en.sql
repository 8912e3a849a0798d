-- English fixed texts of the label editor's templates; the template names stay
-- the Russian ones the program accepts back from the editor.
CREATE TEMP TABLE English (Russian TEXT PRIMARY KEY, English TEXT);
INSERT INTO temp.English VALUES
    (' р', ' $'),
    ('PLU товара:', 'PLU:'),
    ('ИТОГО', 'TOTAL'),
    ('ИТОГОВАЯ ЭТИКЕТКА', 'TOTAL LABEL'),
    ('ООО «Люмора-Продукт»|г. Тверь, ул. Заводская, д. 7', 'Lumora Produkt LLC|7 Zavodskaya St., Tver'),
    ('ООО «Люмора-Продукт»|г. Тверь, ул. Заводская, д. 7|тел. (4822) 55-01-23',
     'Lumora Produkt LLC|7 Zavodskaya St., Tver|phone +7 4822 55-01-23'),
    ('вес, кг', 'weight, kg'),
    ('годен до:', 'use by:'),
    ('дата:', 'date:'),
    ('кол-во взвешиваний:', 'weighings:'),
    ('масса нетто, кг', 'net weight, kg'),
    ('масса, кг', 'weight, kg'),
    ('общая масса, кг', 'total weight, kg'),
    ('общая сумма, руб', 'total price'),
    ('стоимость:', 'price:'),
    ('сумма, руб', 'price'),
    ('сумма:', 'price:'),
    ('упак.:', 'packed:'),
    ('упаковано:', 'packed:'),
    ('цена, руб/кг', 'price/kg');

UPDATE MainTemplates SET Value = (SELECT English FROM temp.English WHERE Russian = Value)
 WHERE ValueCode = 77 AND Value IN (SELECT Russian FROM temp.English);
UPDATE TotalTemplates SET Value = (SELECT English FROM temp.English WHERE Russian = Value)
 WHERE ValueCode = 77 AND Value IN (SELECT Russian FROM temp.English);
