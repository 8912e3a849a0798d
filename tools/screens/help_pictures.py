#!/usr/bin/python3
"""Makes the help pages' pictures and the presentation's slides from the
window pictures of lumora-screens:

    QT_QPA_PLATFORM=offscreen build/lumora-screens /tmp/screens
    /usr/bin/python3 tools/screens/help_pictures.py /tmp/screens resources/help

Run it again after a page changes and commit the result."""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
THEME = (0, 85, 80)

# companion pictures: page -> window pictures, in image001.gif ... order
COMPANIONS = {
    "Manual": ["labels", "goods", "keys", "scales"],
    "Goods": ["goods", "goods-add", "goods", "keys"],
    "Labels": ["labels", "labels"],
    "Keys": ["keys", "keys64"],
    "Options": ["settings", "settings", "settings", "labels"],
    "GoodsAdd": ["goods-add", "goods"],
    "GoodsEdit": ["goods-add", "goods"],
}

# how-it-works slides: window picture and what the step is
SLIDES = [
    ("labels", "Lumora готовит весы к работе: каталог, этикетки, кнопки, настройки"),
    ("goods", "1. Заполните каталог на странице «Товары» или импортируйте его из Excel"),
    ("goods-add", "2. «Добавить»: PLU, наименование, состав, цена, срок годности"),
    ("labels", "3. Выберите размер ленты и шаблоны основной и итоговой этикетки"),
    ("keys", "4. Назначьте товары кнопкам быстрого вызова на клавиатуре весов"),
    ("settings", "5. Настройте режим работы терминала"),
    ("scales", "6. Добавьте весы или найдите их, затем «Выгрузить в весы»"),
    ("labels", "7. Для весов с флешкой: «Записать на USB-Flash»"),
]


def load(screens, name):
    path = os.path.join(screens, name + ".png")
    if not os.path.exists(path):
        path = os.path.join(screens, name.split("-")[0] + ".png")
    return Image.open(path).convert("RGB")


def as_gif(image, path, width=640):
    scaled = image.resize((width, round(image.height * width / image.width)), Image.LANCZOS)
    scaled.convert("P", palette=Image.ADAPTIVE, colors=256).save(path, "GIF")


def slide(image, text, size=(800, 520)):
    canvas = Image.new("RGB", size, "white")
    draw = ImageDraw.Draw(canvas)
    band = 56
    draw.rectangle([0, 0, size[0], band], fill=THEME)
    font = ImageFont.truetype(FONT, 17)
    draw.text((16, band // 2), text, fill="white", font=font, anchor="lm")
    room = (size[0] - 40, size[1] - band - 20)
    scale = min(room[0] / image.width, room[1] / image.height)
    shot = image.resize((round(image.width * scale), round(image.height * scale)), Image.LANCZOS)
    canvas.paste(shot, ((size[0] - shot.width) // 2, band + 10))
    return canvas


def main():
    screens, help_folder = sys.argv[1], sys.argv[2]
    for page, names in COMPANIONS.items():
        for n, name in enumerate(names, start=1):
            as_gif(load(screens, name), os.path.join(help_folder, page + ".files", "image%03d.gif" % n))
    os.makedirs(os.path.join(help_folder, "slides"), exist_ok=True)
    for n, (name, text) in enumerate(SLIDES, start=1):
        slide(load(screens, name), text).save(os.path.join(help_folder, "slides", "how%d.png" % n))


if __name__ == "__main__":
    main()
