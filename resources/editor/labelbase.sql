-- Label database handed to the label editor with a project: the language it
-- works in and the templates of the project's label-format file.
CREATE TABLE Info (Name TEXT PRIMARY KEY, Value TEXT);
CREATE TABLE Labels (FormatNumber INTEGER PRIMARY KEY, Name TEXT NOT NULL);

INSERT INTO Labels (FormatNumber, Name) VALUES
    (4, 'Основная этикетка 1'), (5, 'Основная этикетка 2'), (6, 'Основная этикетка 3'),
    (7, 'Основная этикетка 4'), (8, 'Основная этикетка 5'),
    (9, 'Итоговая этикетка 1'), (10, 'Итоговая этикетка 2'), (11, 'Итоговая этикетка 3'),
    (12, 'Итоговая этикетка 4'), (13, 'Итоговая этикетка 5');
