#!/usr/bin/python3
"""Makes the help pages' pictures and the presentation's slides from the
window pictures of lumora-screens:

    LC_ALL=ru_RU.UTF-8 QT_QPA_PLATFORM=offscreen build/lumora-screens /tmp/screens
    /usr/bin/python3 tools/screens/help_pictures.py /tmp/screens resources/help

Run it again after a page changes and commit the result. The window runs
under a Russian locale, as a shop's desktop does: under C the scales'
language falls back to English and the labels lose their Russian text."""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
THEME = (0, 85, 80)

# companion pictures: page -> window pictures, in image001.gif ... order
COMPANIONS = {
    "Manual": ["labels-good", "goods", "keys", "scales"],
    "Goods": ["goods", "goods-add", "goods-search", "goods-sorted"],
    "Labels": ["labels-good", "zoom-good"],
    "Keys": ["keys", "keys64"],
    "Options": ["settings", "settings-indication", "settings-options", "settings-trade"],
    "GoodsAdd": ["goods-add", "goods"],
    "GoodsEdit": ["goods-edit", "goods"],
}

# how-it-works slides: window picture and what the step is
SLIDES = [
    ("labels-good", "Lumora готовит весы к работе: каталог, этикетки, кнопки, настройки"),
    ("goods", "1. Заполните каталог на странице «Товары» или импортируйте его из Excel"),
    ("goods-add", "2. «Добавить»: PLU, наименование, состав, цена, срок годности"),
    ("labels-good", "3. Выберите размер ленты и шаблоны основной и итоговой этикетки"),
    ("keys", "4. Назначьте товары кнопкам быстрого вызова на клавиатуре весов"),
    ("settings", "5. Настройте режим работы терминала"),
    ("scales", "6. Добавьте весы или найдите их, затем «Выгрузить в весы»"),
    ("labels-good", "7. Для весов с флешкой: «Записать на USB-Flash»"),
]


def load(screens, name):
    # A missing picture stops the run: a stand-in would show the wrong window.
    path = os.path.join(screens, name + ".png")
    if not os.path.exists(path):
        sys.exit("help_pictures.py: %s is missing; run a newer lumora-screens" % path)
    return Image.open(path).convert("RGB")


def as_gif(image, path, size=(640, 427)):
    # Every help picture keeps one size: a part of a window is centred on the
    # window's background colour instead of being stretched.
    scale = min(size[0] / image.width, size[1] / image.height)
    scaled = image.resize((round(image.width * scale), round(image.height * scale)), Image.LANCZOS)
    canvas = Image.new("RGB", size, image.getpixel((image.width - 1, image.height - 1)))
    canvas.paste(scaled, ((size[0] - scaled.width) // 2, (size[1] - scaled.height) // 2))
    canvas.convert("P", palette=Image.ADAPTIVE, colors=256).save(path, "GIF")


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
