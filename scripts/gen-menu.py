#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Lays out the menu and garage scene. The JSON is what the game loads:
    scripts/gen-menu.py > content/scenes/menu.json
    scripts/gen-menu.py --check    (exit 1 when content/scenes/menu.json is not what this makes)

Layout rules (the layout test checks them at 16:9, 20:9 and 4:3): the banners' places stay
clear on every panel (top centre 480x75, bottom left 300x250, reference px), and no control,
label, hint text or dialog sits under another."""
import json
import os
import sys

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

def load_template(name):
    with open(os.path.join(CONTENT, "templates", name + ".json")) as f:
        return json.load(f)

def is_comment(key):
    return key.startswith("//")

# The garage shows each bike as the ride builds it: bike.json's visible parts with bikeN.json's
# overrides applied, so a new look or tuning in a bike template shows here after regenerating.
def bike_variant(n):
    base = load_template("bikes/bike")
    variant = load_template("bikes/bike%d" % n)
    body = next(c for c in base["children"] if c.get("name") == "MainBody")
    def find(path):
        node = {"children": [body]}
        for part in path.split("/"):
            node = next(c for c in node.get("children", []) if c.get("name") == part)
        return node
    setting = {}
    for o in variant.get("override", []):
        if o.get("type") == "BikeControl":
            setting.update(o.get("fields", {}).get("bikeSetting", {}))
            continue
        if not o.get("path", "").startswith("MainBody"):
            continue
        node = find(o["path"])
        if "type" not in o:
            for k in ("position", "rotation"):
                if k in o: node[k] = o[k]
            continue
        for c in node.get("components", []):
            if c["type"] == o["type"]:
                c.update(o.get("fields", {}))
                if "enabled" in o: c["enabled"] = o["enabled"]
    return body, setting

def display_parts(node):
    """The shown meshes of a template subtree (no rider, lights, sounds or colliders)."""
    out = []
    for c in node.get("children", []):
        if "template" in c:
            continue
        comps = [{k: v for k, v in m.items() if not is_comment(k)} for m in c.get("components", [])
                 if m["type"] == "MeshRenderer" and m.get("enabled", True)]
        kids = display_parts(c)
        if not comps and not kids:
            continue
        o = {"name": c["name"]}
        for k in ("position", "rotation"):
            if k in c: o[k] = c[k]
        if comps: o["components"] = comps
        if kids: o["children"] = kids
        out.append(o)
    return out

# Bar scales: the slider runs 0..50 and each upgrade adds 5. The bars show what each bike does
# on a flat deck, measured by riding it (scripts/garage-figures.json, written by the bike tests'
# GarageFigures ride): SPEED its top speed, GRIP how hard its tyre pulls it away (0-100 km/h).
SPEED_SCALE = (200.0, 420.0)  # top speed (km/h) at an empty and a full bar
GRIP_SCALE = (6.0, 1.0)       # 0-100 km/h time (s) at an empty and a full bar

def garage_figures():
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "garage-figures.json")) as f:
        bikes = json.load(f)["bikes"]
    if [b.get("bike") for b in bikes] != list(range(1, 8)):
        sys.exit("scripts/garage-figures.json: expected the figures of bikes 1 to 7 in order")
    for b in bikes:
        for key in ("top_kmh", "zero_to_100_s"):
            if not isinstance(b.get(key), (int, float)) or b[key] <= 0:
                sys.exit("scripts/garage-figures.json: bike %d: %s must be a positive number" % (b["bike"], key))
    return bikes

def bar_value(v, scale):
    lo, hi = scale
    return round(max(0.0, min(50.0, (v - lo) / (hi - lo) * 50.0)), 1)

def rect(pos=(0,0), size=(100,100), anchor=(0.5,0.5), pivot=None, stretch=False):
    if stretch:
        return {"type":"UiRect","anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]}
    r = {"type":"UiRect","anchorMin":list(anchor),"anchorMax":list(anchor),"position":list(pos),"size":list(size)}
    if pivot: r["pivot"] = list(pivot)
    return r

def img(sprite="", color=None, raycast=True, radius=None):
    c = {"type":"Image"}
    if sprite: c["sprite"] = sprite
    if color: c["color"] = color
    if not raycast: c["raycastTarget"] = False
    if radius is not None: c["cornerRadius"] = radius
    return c

def text(t, size=32, color=None, bold=False, enabled=True, align=None):
    c = {"type":"Text","text":t,"fontSize":size}
    if color: c["color"] = color
    if bold: c["bold"] = True
    if not enabled: c["enabled"] = False
    if align: c["alignment"] = align
    return c

def bind(target, typ, op, arg=None):
    b = {"target":target,"type":typ,"op":op}
    if arg is not None: b["arg"] = arg
    return b

def button(*binds, interactable=True, key=None):
    # key: a key that presses it wherever it is shown ("Escape" on a dialog's cancel answer)
    c = {"type":"Button","onClick":list(binds)}
    if not interactable: c["interactable"] = False
    if key: c["keyboardKey"] = key
    return c

def obj(name, comps=(), children=(), id=None, active=True, **kw):
    o = {}
    if id: o["id"] = id
    o["name"] = name
    if not active: o["active"] = False
    o.update(kw)
    if comps: o["components"] = list(comps)
    if children: o["children"] = list(children)
    return o

def label(name, t, pos=(0,0), size=(400,60), anchor=(0.5,0.5), fs=32, color=None, bold=False, enabled=True, align=None, id=None):
    return obj(name, [rect(pos,size,anchor), text(t,fs,color,bold,enabled,align)], id=id)

def icon_button(name, sprite, binds, pos, size=(96,96), anchor=(0.5,0.5), caption=None, id=None, interactable=True, color=None, active=True, key=None, cw=None):
    ch = []
    if caption:
        ch.append(label("Caption", caption, (0,-size[1]/2-22), (cw or max(size[0]+40, 150),36), fs=24))
    return obj(name, [rect(pos,size,anchor), img(sprite, color), button(*binds, interactable=interactable, key=key)], ch, id=id, active=active)

def text_button(name, caption, binds, pos, size=(260,84), anchor=(0.5,0.5), color="#2e86de", id=None, fs=34, interactable=True, active=True, key=None):
    return obj(name, [rect(pos,size,anchor), img("", color), button(*binds, interactable=interactable, key=key)],
               [label("Label", caption, (0,0), size, fs=fs, bold=True)], id=id, active=active)

def focus(*first):
    # Makes a panel or dialog a menu for keyboard and pad: focus starts on the first of `first` that can take it.
    return {"type":"FocusGroup","first":list(first)}

M = lambda op, arg=None: bind("menu","mainmenu",op,arg)
G = lambda op, arg=None: bind("garage","lerp_cam_main",op,arg)

def backdrop(color="#14213d"):
    return obj("Backdrop", [rect(stretch=True), img("", color, radius=0)])

def modal(name, id, title, body, buttons, active=False, size=(640,360), first=()):
    return obj(name, [rect(stretch=True), img("", "#000000a0", radius=0), focus(*first)], [
        obj("Box", [rect((0,0),size), img("", "#1f3b63")], [
            label("Title", title, (0,size[1]/2-50), (size[0]-40,60), fs=40, bold=True, color="#ffd23f"),
            label("Body", body, (0,20), (size[0]-40,90), fs=30),
        ] + buttons)
    ], id=id, active=active)

def hint(name, id, t, pos, arrow_pos, target, arrow_rot=0):
    # A tutorial hint: a pointing hand and a line of text; it never blocks a press, and keyboard
    # focus starts on the control it points at.
    return obj(name, [rect(stretch=True), {"type":"FocusHint","target":target}], [
        obj("Hand", [rect(arrow_pos,(90,90)), img("icon-hand", "#ffffff", raycast=False)], rotation=[0,0,arrow_rot]),
        obj("Text", [rect(pos,(560,110)), img("", "#000000b0", raycast=False)], [
            label("Label", t, (0,0), (540,100), fs=30, color="#ffd23f")]),
    ], id=id, active=False)

O = lambda op, arg=None: bind("options","OptionsPanel",op,arg)

# The ride controls, in the options panel's order: (store key suffix, caption).
RIDE_KEYS = [("throttle", "THROTTLE"), ("brake", "BRAKE"), ("left", "LEAN LEFT"), ("right", "LEAN RIGHT"),
             ("handbrake", "HANDBRAKE"), ("nitro", "NITRO"), ("gearUp", "GEAR UP"), ("gearDown", "GEAR DOWN")]
OPTION_PAGES = ["DISPLAY", "SOUND", "KEYS"]

def options_dialog():
    """Three pages behind tabs; each page's rows are listed in OPTION_ROWS for the panel to show."""
    pages = [[], [], []]
    def row(page, name, caption, y, value_id, binds, minus=None):
        cap = label("Caption" + name, caption, (-150,y), (260,56), fs=30, bold=True, align="right", id="optCap" + name)
        val = text_button(name, "", binds, (140,y), (240,60), color="#2e86de", fs=30, id="opt" + name + "Row")
        val["children"][0]["id"] = value_id
        ch = [cap, val]
        if minus:
            val["components"][0] = rect((170,y),(180,60))
            val["children"][0]["components"][0] = rect((0,0),(180,60))
            ch.append(text_button(name + "Down", "-", minus, (40,y), (60,60), color="#2e86de", fs=34, id="opt" + name + "Down"))
        pages[page] += [c["id"] for c in ch]
        return ch
    ys = [80, 20, -40, -100]
    rows = (row(0, "Window", "WINDOW", ys[0], "optWindow", [O("toggleWindow")]) +
            row(0, "Scale", "RENDER SCALE", ys[1], "optScale", [O("nextScale")]) +
            row(0, "FrameTime", "FRAME TIME", ys[2], "optFrameTime", [O("toggleFrameTime")]) +
            row(0, "Ghost", "GHOST", ys[3], "optGhost", [O("toggleGhost")]) +
            row(1, "Volume", "MASTER", ys[0], "optVolume", [O("volumeUp")], minus=[O("volumeDown")]) +
            row(1, "Effects", "EFFECTS", ys[1], "optEffects", [O("soundUp", 0)], minus=[O("soundDown", 0)]) +
            row(1, "Engine", "ENGINE", ys[2], "optEngine", [O("soundUp", 1)], minus=[O("soundDown", 1)]) +
            row(1, "Music", "MUSIC", ys[3], "optMusic", [O("soundUp", 2)], minus=[O("soundDown", 2)]))
    # Keys: two columns of four, kept above the rectangle banner's place; a row waits for the
    # next key when pressed.
    for k, (key, caption) in enumerate(RIDE_KEYS):
        x = -200 if k < 4 else 220
        y = 95 - 55 * (k % 4)
        name = "Key" + key[0].upper() + key[1:]
        cap = label("Caption" + name, caption, (x - 110,y), (190,50), fs=26, bold=True, align="right", id="optCap" + name)
        val = text_button(name, "", [O("rebind", k)], (x + 100,y), (220,50), color="#2e86de", fs=24, id="opt" + name + "Row")
        val["children"][0]["id"] = "opt" + name
        rows += [cap, val]
        pages[2] += [cap["id"], val["id"]]
    msg = label("KeyMessage", "", (0,-130), (660,36), fs=24, color="#ffd23f", id="optKeyMessage")
    reset = text_button("ResetKeys", "RESET KEYS", [O("resetKeys")], (300,-205), (220,56), color="#c0392b", fs=28, id="optResetKeys")
    rows += [msg, reset]
    pages[2] += [msg["id"], reset["id"]]
    # The panel opens on the first page; the others wait.
    for c in rows:
        if c["id"] not in pages[0]: c["active"] = False
    # The shown page's tab is green (the panel recolours them as the page turns).
    tabs = [text_button("Tab" + t.capitalize(), t, [O("showPage", n)], (-240 + 240*n, 150), (220,56),
                        color="#27ae60" if n == 0 else "#2e86de", fs=28, id="optTab" + t.capitalize())
            for n, t in enumerate(OPTION_PAGES)]
    d = modal("OptionsPanel", "optionsPanel", "OPTIONS", "", tabs + rows + [
        text_button("Close", "CLOSE", [O("close")], (0,-205), (240,56), color="#27ae60", key="Escape")],
        size=(920,520), first=("optWindowRow",))
    box = d["children"][0]
    box["children"] = [c for c in box["children"] if c["name"] != "Body"]  # rows instead of a line
    return d, pages

options_panel, OPTION_ROWS = options_dialog()

# ---------------- main panel ----------------
main_panel = obj("MainPanel", [rect(stretch=True), focus("play")], [
    backdrop(),
    label("Title", "SKYRAMP", (0,-150), (900,130), anchor=(0.5,1), fs=110, bold=True, color="#ffd23f"),
    icon_button("Play", "icon-play", [M("play")], (0,-10), (200,200), caption=None, id="play"),
    label("PlayLabel", "PLAY", (0,-140), (300,50), fs=40, bold=True),
    obj("DailyLevel", [rect((330,10),(220,150)), img("icon-calendar"),
                       button(bind("daily","DailyLevelTimer","DailyLevelBtnClick"), M("levelTime", 0.01), M("lvlSelection", 12)),
                       {"type":"DailyLevelTimer","_waitTime":86400000,"_dailyLevelBtn":"daily","_dailyLevelBtnImg":"daily",
                        "_activeBtnTxt":"daily/ActiveText","_inactiveBtnTxt":"daily/InactiveText",
                        "_activeBtnSprite":"icon-calendar","_inactiveBtnSprite":"icon-lock"}],
        [label("Caption", "DAILY LEVEL", (0,-108), (260,40), fs=26, bold=True),
         obj("ActiveText", [rect((0,-66),(200,40)), text("PLAY NOW", 26, "#ffffff", True)]),
         obj("InactiveText", [rect((0,-66),(200,40)), text("", 26, "#ffd23f", True)], active=False)], id="daily"),
    icon_button("DailyReward", "icon-gift", [M("claim_dailyreward")], (-330,10), (150,150), caption="DAILY REWARD", cw=200),
    # The bottom row keeps right of the rectangle banner's place (bottom left).
    icon_button("Leaderboard", "icon-trophy", [M("leaderBoard")], (-240,110), (90,90), anchor=(0.5,0), caption="SCORES"),
    icon_button("Achievements", "icon-star", [M("Achievement")], (-80,110), (90,90), anchor=(0.5,0), caption="AWARDS"),
    icon_button("Rate", "icon-rate", [M("rate")], (80,110), (90,90), anchor=(0.5,0), caption="RATE"),
    icon_button("More", "icon-more", [M("more")], (240,110), (90,90), anchor=(0.5,0), caption="MORE GAMES"),
    icon_button("Privacy", "icon-privacy", [M("privcy_")], (400,110), (90,90), anchor=(0.5,0), caption="PRIVACY"),
    icon_button("Quit", "icon-quit", [M("quit")], (70,-70), (90,90), anchor=(0,1)),
    icon_button("Options", "icon-settings", [O("open")], (70,-190), (90,90), anchor=(0,1)),
    options_panel,
    modal("DailyRewardPanel", "dailyReward", "DAILY REWARD", "Come back every day: here are 30 coins!",
          [text_button("Claim", "CLAIM +30", [M("ok_dailyreward")], (0,-110), (300,84), color="#27ae60")]),
], id="mainPanel")

# ---------------- level selection ----------------
PAGES, PER_PAGE = 5, 10
pages, dots, lvls = [], [], []
for p in range(PAGES):
    buttons = []
    for j in range(PER_PAGE):
        n = p*PER_PAGE + j + 1
        col, row = j % 5, j // 5
        pos = (-360 + col*180, 140 - row*170)
        open_ = n == 1
        bid = "level%d" % n
        # A locked tile shows its number dimmed under a lock; the unlock enables the bright number.
        buttons.append(obj("Level%d" % n, [rect(pos,(140,140)), img("", "#2e86de"),
                                          button(M("levelTime", 0.01), M("lvlSelection", n), interactable=open_)],
                           [obj("Number", [rect((0,22),(140,90)), text(str(n), 56, "#ffffff", True, enabled=open_)]),
                            # Best time and medal of a finished level, written by LevelRecords.
                            obj("Time", [rect((0,-30),(136,26)), text("", 20, "#ffffff", True)], id="level%dTime" % n),
                            obj("Medal", [rect((0,-54),(136,22)), text("", 16, "#ffffff", True)], id="level%dMedal" % n),
                            obj("Locked", [rect(stretch=True), {"type":"LockedLook"}], [
                                obj("Number", [rect((0,12),(140,80)), text(str(n), 48, "#c8d2e0", True)]),
                                obj("Lock", [rect((0,-38),(40,40)), img("icon-lock", "#ffd23f", raycast=False)])])],
                           id=bid))
        if n >= 2: lvls.append(bid)
    page_children = buttons
    if p == 0:
        # On the page of level 1 only, and pointing at it.
        page_children = buttons + [hint("LevelHint", "lvlTutorial", "Tap level 1 to start your first ride",
                                        (0,-170), (-480,150), "level1", arrow_rot=-90)]
    pages.append(obj("Page%d" % (p+1), [rect(stretch=True)], page_children, id="page%d" % (p+1), active=(p == 0)))
    dots.append(obj("Dot%d" % (p+1), [rect((-80 + p*40, 0),(24,24)), img("icon-dot", "#ffffff40", raycast=False)],
                    [obj("On", [rect((0,0),(24,24)), img("icon-dot", "#ffd23f", raycast=False)], id="dot%d" % (p+1), active=(p == 0))]))

level_panel = obj("LevelPanel", [rect(stretch=True), focus(*["level%d" % n for n in range(1, PAGES*PER_PAGE+1)], "nextPage")], [
    backdrop("#10304f"),
    label("Title", "SELECT LEVEL", (0,-120), (800,64), anchor=(0.5,1), fs=56, bold=True, color="#ffd23f"),
    icon_button("Back", "icon-back", [M("back")], (70,-60), (90,90), anchor=(0,1)),
    obj("Pages", [rect((0,-10),(1000,420))], pages),
    icon_button("Prev", "icon-prev", [M("pre")], (80,0), (100,100), anchor=(0,0.5)),
    icon_button("Next", "icon-next", [M("next")], (-80,0), (100,100), anchor=(1,0.5), id="nextPage"),
    obj("Dots", [rect((0,50),(240,30), anchor=(0.5,0))], dots),
], id="levelPanel", active=False)

# ---------------- quit ----------------
quit_panel = obj("QuitPanel", [rect(stretch=True)], [
    modal("Dialog", None, "QUIT", "Do you really want to leave?", [
        text_button("Yes", "YES", [M("yes")], (-150,-110), (240,84), color="#c0392b"),
        # Escape here is the menu's own back key (on once a first level has started).
        text_button("No", "NO", [M("no")], (150,-110), (240,84), color="#27ae60", id="quitNo")],
        active=True, first=("quitNo",)),
], id="quitPanel", active=False)

# ---------------- garage ----------------
BIKE_NAMES = ["STREET 125", "ROAD RUNNER", "DIRT KING", "THUNDER", "NIGHT HAWK", "SKY BLADE", "LEGEND X"]
BIKES = []
FIGURES = garage_figures()
for k, nm in enumerate(BIKE_NAMES):
    body, _ = bike_variant(k + 1)
    BIKES.append((nm, display_parts(body), bar_value(FIGURES[k]["top_kmh"], SPEED_SCALE),
                  bar_value(FIGURES[k]["zero_to_100_s"], GRIP_SCALE)))
PRICES = [400, 1500, 2800, 5000, 6000, 8000, 12000]
UPGRADE_PRICE = 500  # what one step of an upgrade bar costs (the garage's Pluse)
bike_panels = []
for k, (nm, color, spd, grip) in enumerate(BIKES):
    n = k + 1
    def bar(name, stat, value, y):
        # The whole bar is the upgrade button; its price sits on its right end.
        return obj(name, [rect((-20,y),(220,34)), img("", "#ffffff30"), button(G("Pluse", stat)),
                          {"type":"Slider","value":value,"minValue":0,"maxValue":50,"fillColor":"#ffd23f"}],
                   [label("Label", stat.upper(), (-160,0), (90,34), fs=24, align="right"),
                    obj("Plus", [rect((135,0),(30,30)), img("icon-plus", raycast=False)]),
                    obj("Coin", [rect((164,0),(24,24)), img("icon-coin", raycast=False)]),
                    label("Price", str(UPGRADE_PRICE), (200,0), (40,34), fs=20, bold=True, color="#ffd23f")])
    bike_panels.append(obj("Bike%dPanel" % n, [rect((-380,-40),(420,400), anchor=(1,0.5)), img("", "#0d1b2ac0")], [
        label("Name", nm, (0,160), (380,60), fs=40, bold=True, color="#ffd23f"),
        obj("Price", [rect((0,105),(300,50))], [
            obj("Coin", [rect((-70,0),(44,44)), img("icon-coin", raycast=False)]),
            label("Amount", str(PRICES[k]), (30,0), (200,50), fs=36, bold=True)]),
        bar("SpeedBar", "speed", spd, 40),
        bar("GripBar", "grip", grip, -10),
        obj("Lock", [rect((0,-70),(70,70)), img("icon-lock", raycast=False)], id="lock%d" % n),
        # Side by side: RIDE stays greyed until the bike is bought, then BUY goes.
        text_button("Play", "RIDE", [G("car%d" % n), M("laoding_level")], (100,-150), (190,80), color="#e67e22",
                    id="play%d" % n, interactable=False),
        text_button("Buy", "BUY", [G("Conformation")], (-100,-150), (190,80), color="#27ae60", id="buy%d" % n),
    ], id="bikePanel%d" % n, active=(k == 0)))

def garage_hint(name, id, t, target, hand_pos, hand_anchor, rot=0):
    h = hint(name, id, t, (-230,60), (0,0), target, arrow_rot=rot)
    h["children"][1]["components"][0] = rect((-230,60),(500,110))
    h["children"][1]["children"][0]["components"][0] = rect((0,0),(480,100))
    hand = h["children"][0]
    hand["components"][0] = rect(hand_pos, (90,90), hand_anchor)  # anchored as its control is
    return h

garage_panel = obj("GaragePanel", [rect(stretch=True),
                                   focus(*(["play%d" % n for n in range(1,8)] + ["buy%d" % n for n in range(1,8)]))], [
    icon_button("Back", "icon-back", [M("backToLVs")], (70,-60), (90,90), anchor=(0,1)),
    icon_button("Showroom", "icon-camera", [bind("links","SceneLink","showroom",3)], (-70,-480), (80,80), anchor=(1,1),
                caption="SHOWROOM", cw=140),
    label("Title", "GARAGE", (0,-120), (500,64), anchor=(0.5,1), fs=56, bold=True, color="#ffd23f"),
    obj("Coins", [rect((-255,-60),(260,70), anchor=(1,1)), img("", "#0d1b2ac0")], [
        obj("Coin", [rect((-90,0),(50,50)), img("icon-coin", raycast=False)]),
        obj("Amount", [rect((30,0),(180,60)), text("0", 40, "#ffd23f", True)], id="coins")]),
    icon_button("Shop", "icon-gift", [M("inapp")], (-70,-200), (90,90), anchor=(1,1), caption="FREE COINS", cw=140, id="shop"),
    icon_button("Armor", "icon-shield", [G("Armor")], (70,-180), (80,80), anchor=(0,1), caption="ARMOR", cw=120),
    # Either side under the bike stand, clear of the information panel and the banner's place.
    icon_button("PrevBike", "icon-prev", [G("LerpPreviouse")], (-270,-170), (90,90), id="prevBike", interactable=False),
    icon_button("NextBike", "icon-next", [G("LerpNext")], (10,-170), (90,90), id="nextBike"),
] + bike_panels + [
    # First-run tutorial hints, in the order the player meets them; every dialog draws above them.
    garage_hint("GiftHint", "inappTutorial", "A present for you: tap FREE COINS", "shop", (-70,-330), (1,1), 180),
    garage_hint("BuyHint", "storeTutorial", "Tap BUY to get Street 125", "buy1", (-480,-275), (1,0.5)),
    garage_hint("RideHint", "letsGo", "Let's go! Tap RIDE", "play1", (-280,-275), (1,0.5)),
    modal("ConfirmPanel", "confirm", "BUY BIKE", "Spend your coins on this bike?", [
        text_button("Yes", "YES", [G("Buy")], (-150,-110), (240,84), color="#27ae60", id="confirmYes"),
        text_button("No", "NO", [G("no_Pnl")], (150,-110), (240,84), color="#c0392b", key="Escape")],
        first=("confirmYes",)),
    modal("NotCoinsPanel", "notCoins", "NOT ENOUGH COINS", "Finish more levels to earn coins.", [
        text_button("Ok", "OK", [G("ResetPnl")], (0,-110), (240,84), key="Escape")]),
    modal("Bike1Bought", "bought1", "NEW BIKE!", "Street 125 is yours. Time to ride!", [
        text_button("Ok", "OK", [M("car_purchese")], (0,-110), (240,84), color="#27ae60", key="Escape")]),
    modal("Bike4Bought", "bought4", "NEW BIKE!", "Thunder is yours. Hold on tight!", [
        text_button("Ok", "OK", [M("car_purchese")], (0,-110), (240,84), color="#27ae60", key="Escape")]),
    modal("GiftPanel", "initialPanel", "WELCOME GIFT", "500 coins to buy your first bike!", [
        text_button("Ok", "TAKE 500", [M("ok")], (0,-110), (300,84), color="#27ae60")]),
    modal("RewardPanel", "reward500", "+500 COINS", "Now pick a bike in the garage.", [
        text_button("Ok", "OK", [M("car_purchese")], (0,-110), (240,84), color="#27ae60")]),
], id="garagePanel", active=False)
# The confirmation's own hint lives in the dialog, above its shade, under its box's buttons.
for ch in garage_panel["children"]:
    if ch.get("id") == "confirm":
        yes_hint = hint("YesHint", "yesTutorial", "Tap YES to confirm", (0,225), (-150,-230), "confirmYes", arrow_rot=0)
        yes_hint["children"][1]["components"][0] = rect((0,225),(460,80))
        yes_hint["children"][1]["children"][0]["components"][0] = rect((0,0),(440,70))
        ch["children"].append(yes_hint)

score_screens = obj("ScoreScreens", [rect(stretch=True),
    {"type":"ScoreScreens","leaderboardPanel":"leaderboard","achievementsPanel":"achievements",
     "leaderboardRows":["leaderboard/Box/Row%d" % r for r in range(1,5)],
     "achievementRows":["achievements/Box/Row%d" % r for r in range(1,14)]}], [
    obj("Leaderboard", [rect(stretch=True), img("", "#000000c0", radius=0), focus()], [
        obj("Box", [rect((0,0),(660,460)), img("", "#1f3b63")], [
            label("Title", "YOUR BEST", (0,180), (600,60), fs=44, bold=True, color="#ffd23f")] +
            [label("Row%d" % r, "", (0,110 - (r-1)*60), (600,50), fs=32) for r in range(1,5)] +
            [text_button("Close", "CLOSE", [bind("scores","ScoreScreens","close")], (0,-175), (240,76), key="Escape")])
    ], id="leaderboard", active=False),
    obj("Achievements", [rect(stretch=True), img("", "#000000c0", radius=0), focus()], [
        # Inside the banners' free middle: 680 x 560 reference px.
        obj("Box", [rect((0,0),(680,560)), img("", "#1f3b63")], [
            label("Title", "ACHIEVEMENTS", (0,245), (600,44), fs=36, bold=True, color="#ffd23f")] +
            [label("Row%d" % r, "", (0,195 - (r-1)*33), (640,30), fs=21, align="left") for r in range(1,14)] +
            [text_button("Close", "CLOSE", [bind("scores","ScoreScreens","close")], (0,-250), (200,50), fs=26, key="Escape")])
    ], id="achievements", active=False),
], id="scores")

loading = obj("Loading", [rect(stretch=True), img("", "#0b1320", radius=0)], [
    label("Label", "LOADING...", (0,0), (800,100), fs=64, bold=True, color="#ffd23f")], id="loading", active=False)

sound = { "id": "sound", "name": "Sound",
  "components": [
    { "type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "position": [-24, -24], "size": [96, 96] },
    { "type": "soundd", "soundON": "soundOn", "soundOFF": "soundOff" } ],
  "children": [
    { "id": "soundOn", "name": "SoundOn",
      "components": [
        { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
        { "type": "Image", "sprite": "icon-sound-on" },
        { "type": "Button", "onClick": [ { "target": "sound", "type": "soundd", "op": "audiolistenerMUTe" } ] } ] },
    { "id": "soundOff", "name": "SoundOff", "active": False,
      "components": [
        { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
        { "type": "Image", "sprite": "icon-sound-off" },
        { "type": "Button", "onClick": [ { "target": "sound", "type": "soundd", "op": "audiolistenerON" } ] } ] } ] }

canvas = obj("Canvas", [{"type":"Canvas"}, rect(stretch=True)],
             [main_panel, level_panel, quit_panel, garage_panel, score_screens, sound, loading])

# ---------------- garage floor, stands and display bikes ----------------
def part(name, mesh, material, color, params, pos, rot=None):
    o = obj(name, [{"type":"MeshRenderer","mesh":mesh,"material":material,"color":color,"params":params}], position=pos)
    if rot: o["rotation"] = rot
    return o

stands, views, horses = [], [], []
SPACING = 6
for k, (nm, parts, _, _) in enumerate(BIKES):
    n = k + 1
    x = k * SPACING
    body = obj("Body", [], [
        obj("Armor", [], [part("Plate", "box", "metal", "#8a8f98", [0.5, 0.3, 0.34], [0, 0.75, 0.2])], active=False),
    ] + parts)
    bike = obj("Bike%d" % n, [], [body], id="bike%d" % n, position=[0, 0.3, 0], rotation=[0, 90, 0])
    stands.append(obj("Stand%d" % n, [], [
        part("Base", "cylinder", "metal", "#3d4a5c", [1.6, 0.3, 32], [0, 0.15, 0]),
        bike], position=[x, 0, 0]))
    views.append(obj("View%d" % n, [], id="view%d" % n, position=[x + 0.9, 1.5, -4.2], rotation=[10, 0, 0]))
    horses.append("bike%d" % n)

garage_world = obj("GarageWorld", [], [
    part("Floor", "plane", "concrete", "#5a6270", [80, 30], [18, 0, 0]),
    obj("Lamp", [{"type":"Light","intensity":1.2,"range":60}], position=[18, 10, -8]),
    obj("Stands", [], stands),
    obj("Views", [], views),
])

menu_ctrl = obj("Menu", [
    {"type":"AudioSource"},
    {"type":"LevelRecords",
     "times":["level%dTime" % n for n in range(1, PAGES*PER_PAGE+1)],
     "medals":["level%dMedal" % n for n in range(1, PAGES*PER_PAGE+1)]},
    {"type":"mainmenu",
     "main_":["mainPanel","levelPanel","quitPanel","garagePanel"],
     "lvls": lvls,
     "loading":"loading",
     "initial_panal":"initialPanel", "lvl_tutorial":"lvlTutorial", "store_tutorial":"storeTutorial",
     "yes_tutorial":"yesTutorial", "lets_go":"letsGo", "inapp_tutorial":"inappTutorial",
     "daily_reward_panal":"dailyReward", "car_purchase1":"bought1", "car_purchase4":"bought4",
     "reward_500":"reward500", "cam":"camera",
     "au":"menu", "btn":"click",
     "lvls_panals":["page%d" % (p+1) for p in range(PAGES)],
     "dot5":["dot%d" % (p+1) for p in range(PAGES)],
     "rateUrl":"https://skyramp.example/store",
     "moreUrl":"https://skyramp.example/developer",
     "privacyUrl":"https://skyramp.example/privacy"}], id="menu")

garage_ctrl = obj("Garage", [
    {"type":"AudioSource"},
    {"type":"lerp_cam_main",
     "transitionDuration":3.5,
     "target":["view%d" % n for n in range(1,8)],
     "horsePnl":["bikePanel%d" % n for n in range(1,8)],
     "locks":["lock%d" % n for n in range(1,8)],
     "conformsBtn":["buy%d" % n for n in range(1,8)],
     "playbtn":["play%d" % n for n in range(1,8)],
     "horses":horses,
     "initialPos":"camera", "lerpCam":"camera",
     "notCoins":"notCoins", "pre":"prevBike", "nxt":"nextBike", "confromPanal":"confirm",
     "au":"garage", "car_change":"gear", "btnclick":"click", "nos":"coin",
     "score":"coins"}], id="garage")

# ---------------- attract ride behind the main panel ----------------
def attract_ride(panel):
    """The autopilot riding level 4 far behind the garage camera, seen through its own camera while the
    main panel is up; the panel's flat backdrop turns into a light tint over it."""
    for c in panel.get("children", []):
        if c.get("name") == "Backdrop":
            for comp in c["components"]:
                if comp.get("type") == "Image":
                    comp["color"] = "#14213d38"
    at = [0, 30, -2000]
    return obj("AttractRide", [
        {"type": "AttractRide", "course": {"template": "courses/level04"},
         "bikes": [{"template": "bikes/bike%d" % n} for n in range(1, 8)],
         "courseAnchor": "attractCourse", "bikeAnchor": "attractBike", "view": "attractView",
         "panel": "mainPanel", "sun": "attractSun", "courseYaw": 180}], [
        obj("CourseAnchor", [], id="attractCourse", position=at),
        obj("BikeAnchor", [], id="attractBike", position=[at[0], at[1] + 0.35, at[2]]),
        obj("Sun", [{"type": "Light", "kind": "directional", "intensity": 1.0}], id="attractSun", rotation=[50, -30, 0]),
        obj("View", [{"type": "Camera", "fieldOfView": 60, "depth": 1}], id="attractView",
            position=[at[0], at[1] + 3, at[2] - 8]),
    ])

scene = {
  "name": "menu",
  "objects": [
    obj("Main Camera", [{"type":"Camera"}], id="camera", position=[0.9, 1.5, -4.2], rotation=[10, 0, 0]),
    garage_world, menu_ctrl, garage_ctrl, canvas,
    obj("Links", [{"type":"SceneLink"}], id="links"),
    obj("Options", [{"type":"OptionsPanel","panel":"optionsPanel","windowText":"optWindow","scaleText":"optScale",
                     "volumeText":"optVolume","effectsText":"optEffects","engineText":"optEngine","musicText":"optMusic",
                     "frameTimeText":"optFrameTime","ghostText":"optGhost",
                     "keyTexts":["opt" + "Key" + k[0].upper() + k[1:] for k, _ in RIDE_KEYS], "keyMessage":"optKeyMessage",
                     "displayPage":OPTION_ROWS[0],"soundPage":OPTION_ROWS[1],"keysPage":OPTION_ROWS[2],
                     "tabs":["optTab" + t.capitalize() for t in OPTION_PAGES],
                     "tabColor":"#2e86de","shownTabColor":"#27ae60","volumeStep":10}], id="options"),
    obj("Music", [{"type":"AudioSource","loop":True,"volume":0.8},
                  {"type":"MusicPlayer","music":"music","tracks":["music-menu"],"volume":0.8}], id="music"),  # nothing plays over it but clicks
    {"template": "ads/ad_manager"},
    {"template": "ads/second_network"},
    attract_ride(main_panel),
  ]
}
out = json.dumps(scene, indent=1) + "\n"
if "--check" in sys.argv[1:]:
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "scenes", "menu.json")
    with open(path) as f:
        if f.read() != out:
            sys.stderr.write("content/scenes/menu.json is not what scripts/gen-menu.py makes; "
                             "run: scripts/gen-menu.py > content/scenes/menu.json\n")
            sys.exit(1)
else:
    sys.stdout.write(out)
