#!/usr/bin/env python3
"""Lays out the menu and garage scene. The JSON is what the game loads:
    scripts/gen-menu.py > content/scenes/menu.json"""
import json
import os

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

# Bar scales: the slider runs 0..50 and each upgrade adds 5.
SPEED_SCALE = (150.0, 300.0)  # LimitForwardSpeed (the bike's speed unit) at an empty and a full bar
GRIP_SCALE = (1.5, 2.5)       # tyre stiffness at an empty and a full bar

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

def icon_button(name, sprite, binds, pos, size=(96,96), anchor=(0.5,0.5), caption=None, id=None, interactable=True, color=None, active=True):
    ch = []
    if caption:
        ch.append(label("Caption", caption, (0,-size[1]/2-22), (240,36), fs=24))
    return obj(name, [rect(pos,size,anchor), img(sprite, color), button(*binds, interactable=interactable)], ch, id=id, active=active)

def text_button(name, caption, binds, pos, size=(260,84), anchor=(0.5,0.5), color="#2e86de", id=None, fs=34, interactable=True, active=True):
    return obj(name, [rect(pos,size,anchor), img("", color), button(*binds, interactable=interactable)],
               [label("Label", caption, (0,0), size, fs=fs, bold=True)], id=id, active=active)

M = lambda op, arg=None: bind("menu","mainmenu",op,arg)
G = lambda op, arg=None: bind("garage","lerp_cam_main",op,arg)

def backdrop(color="#14213d"):
    return obj("Backdrop", [rect(stretch=True), img("", color, radius=0)])

def modal(name, id, title, body, buttons, active=False, size=(640,360)):
    return obj(name, [rect(stretch=True), img("", "#000000a0", radius=0)], [
        obj("Box", [rect((0,0),size), img("", "#1f3b63")], [
            label("Title", title, (0,size[1]/2-50), (size[0]-40,60), fs=40, bold=True, color="#ffd23f"),
            label("Body", body, (0,20), (size[0]-40,90), fs=30),
        ] + buttons)
    ], id=id, active=active)

def hint(name, id, t, pos, arrow_pos, arrow_rot=0):
    # A tutorial hint: a pointing hand and a line of text; it never blocks a press.
    return obj(name, [rect(stretch=True)], [
        obj("Hand", [rect(arrow_pos,(90,90)), img("icon-hand", "#ffffff", raycast=False)], rotation=[0,0,arrow_rot]),
        obj("Text", [rect(pos,(560,110)), img("", "#000000b0", raycast=False)], [
            label("Label", t, (0,0), (540,100), fs=30, color="#ffd23f")]),
    ], id=id, active=False)

# ---------------- main panel ----------------
main_panel = obj("MainPanel", [rect(stretch=True)], [
    backdrop(),
    label("Title", "SKYRAMP", (0,-110), (900,140), anchor=(0.5,1), fs=110, bold=True, color="#ffd23f"),
    icon_button("Play", "icon-play", [M("play")], (0,-10), (200,200), caption=None),
    label("PlayLabel", "PLAY", (0,-140), (300,50), fs=40, bold=True),
    obj("DailyLevel", [rect((330,-20),(220,150)), img("icon-calendar"),
                       button(bind("daily","DailyLevelTimer","DailyLevelBtnClick"), M("levelTime", 0.01), M("lvlSelection", 12)),
                       {"type":"DailyLevelTimer","_waitTime":86400000,"_dailyLevelBtn":"daily","_dailyLevelBtnImg":"daily",
                        "_activeBtnTxt":"daily/ActiveText","_inactiveBtnTxt":"daily/InactiveText",
                        "_activeBtnSprite":"icon-calendar","_inactiveBtnSprite":"icon-lock"}],
        [label("Caption", "DAILY LEVEL", (0,-108), (260,40), fs=26, bold=True),
         obj("ActiveText", [rect((0,-66),(200,40)), text("PLAY NOW", 26, "#ffffff", True)]),
         obj("InactiveText", [rect((0,-66),(200,40)), text("", 26, "#ffd23f", True)], active=False)], id="daily"),
    icon_button("DailyReward", "icon-gift", [M("claim_dailyreward")], (-330,-20), (150,150), caption="DAILY REWARD"),
    icon_button("Leaderboard", "icon-trophy", [M("leaderBoard")], (-300,110), (90,90), anchor=(0.5,0), caption="SCORES"),
    icon_button("Achievements", "icon-star", [M("Achievement")], (-150,110), (90,90), anchor=(0.5,0), caption="AWARDS"),
    icon_button("Rate", "icon-rate", [M("rate")], (0,110), (90,90), anchor=(0.5,0), caption="RATE"),
    icon_button("More", "icon-more", [M("more")], (150,110), (90,90), anchor=(0.5,0), caption="MORE GAMES"),
    icon_button("Privacy", "icon-privacy", [M("privcy_")], (300,110), (90,90), anchor=(0.5,0), caption="PRIVACY"),
    icon_button("Quit", "icon-quit", [M("quit")], (70,-70), (90,90), anchor=(0,1)),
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
        pos = (-400 + col*200, 90 - row*190)
        open_ = n == 1
        bid = "level%d" % n
        buttons.append(obj("Level%d" % n, [rect(pos,(160,160)), img("", "#2e86de"),
                                          button(M("levelTime", 0.01), M("lvlSelection", n), interactable=open_)],
                           [obj("Number", [rect((0,0),(160,160)), text(str(n), 64, "#ffffff", True, enabled=open_)])], id=bid))
        if n >= 2: lvls.append(bid)
    pages.append(obj("Page%d" % (p+1), [rect(stretch=True)], buttons, id="page%d" % (p+1), active=(p == 0)))
    dots.append(obj("Dot%d" % (p+1), [rect((-80 + p*40, 0),(24,24)), img("icon-dot", "#ffffff40", raycast=False)],
                    [obj("On", [rect((0,0),(24,24)), img("icon-dot", "#ffd23f", raycast=False)], id="dot%d" % (p+1), active=(p == 0))]))

level_panel = obj("LevelPanel", [rect(stretch=True)], [
    backdrop("#10304f"),
    label("Title", "SELECT LEVEL", (0,-60), (800,80), anchor=(0.5,1), fs=56, bold=True, color="#ffd23f"),
    icon_button("Back", "icon-back", [M("back")], (70,-60), (90,90), anchor=(0,1)),
    obj("Pages", [rect((0,-10),(1000,420))], pages),
    icon_button("Prev", "icon-prev", [M("pre")], (80,0), (100,100), anchor=(0,0.5)),
    icon_button("Next", "icon-next", [M("next")], (-80,0), (100,100), anchor=(1,0.5)),
    obj("Dots", [rect((0,50),(240,30), anchor=(0.5,0))], dots),
    hint("LevelHint", "lvlTutorial", "Tap level 1 to start your first ride", (0,-250), (-360,20), 0),
], id="levelPanel", active=False)

# ---------------- quit ----------------
quit_panel = obj("QuitPanel", [rect(stretch=True)], [
    modal("Dialog", None, "QUIT", "Do you really want to leave?", [
        text_button("Yes", "YES", [M("yes")], (-150,-110), (240,84), color="#c0392b"),
        text_button("No", "NO", [M("no")], (150,-110), (240,84), color="#27ae60")], active=True),
], id="quitPanel", active=False)

# ---------------- garage ----------------
BIKE_NAMES = ["STREET 125", "ROAD RUNNER", "DIRT KING", "THUNDER", "NIGHT HAWK", "SKY BLADE", "LEGEND X"]
BIKES = []
for k, nm in enumerate(BIKE_NAMES):
    body, setting = bike_variant(k + 1)
    BIKES.append((nm, display_parts(body), bar_value(setting["LimitForwardSpeed"], SPEED_SCALE),
                  bar_value(setting["stiffness"], GRIP_SCALE)))
PRICES = [400, 1500, 2800, 5000, 6000, 8000, 12000]
bike_panels = []
for k, (nm, color, spd, grip) in enumerate(BIKES):
    n = k + 1
    def bar(name, stat, value, y):
        return obj(name, [rect((40,y),(300,34)), img("", "#ffffff30"), button(G("Pluse", stat)),
                          {"type":"Slider","value":value,"minValue":0,"maxValue":50,"fillColor":"#ffd23f"}],
                   [label("Label", stat.upper(), (-230,0), (140,34), fs=24, align="right"),
                    obj("Plus", [rect((175,0),(34,34)), img("icon-plus", raycast=False)])])
    bike_panels.append(obj("Bike%dPanel" % n, [rect((-380,-40),(420,400), anchor=(1,0.5)), img("", "#0d1b2ac0")], [
        label("Name", nm, (0,160), (400,60), fs=40, bold=True, color="#ffd23f"),
        obj("Price", [rect((0,105),(300,50))], [
            obj("Coin", [rect((-70,0),(44,44)), img("icon-coin", raycast=False)]),
            label("Amount", str(PRICES[k]), (30,0), (200,50), fs=36, bold=True)]),
        bar("SpeedBar", "speed", spd, 40),
        bar("GripBar", "grip", grip, -10),
        obj("Lock", [rect((0,-70),(70,70)), img("icon-lock", raycast=False)], id="lock%d" % n),
        text_button("Buy", "BUY", [G("Conformation")], (0,-150), (300,80), color="#27ae60", id="buy%d" % n),
        text_button("Play", "RIDE", [G("car%d" % n), M("laoding_level")], (0,-150), (300,80), color="#e67e22",
                    id="play%d" % n, interactable=False),
    ], id="bikePanel%d" % n, active=(k == 0)))
# The buy button sits over the play button until the bike is owned, then it goes.
for p in bike_panels:
    ch = p["children"]
    play = ch.pop()
    ch.insert(len(ch)-1, play)

garage_panel = obj("GaragePanel", [rect(stretch=True)], [
    icon_button("Back", "icon-back", [M("backToLVs")], (70,-60), (90,90), anchor=(0,1)),
    icon_button("Showroom", "icon-camera", [bind("links","SceneLink","open",3)], (-70,-300), (80,80), anchor=(1,1),
                caption="SHOWROOM"),
    label("Title", "GARAGE", (0,-60), (600,80), anchor=(0.5,1), fs=56, bold=True, color="#ffd23f"),
    obj("Coins", [rect((-300,-60),(280,70), anchor=(1,1)), img("", "#0d1b2ac0")], [
        obj("Coin", [rect((-100,0),(50,50)), img("icon-coin", raycast=False)]),
        obj("Amount", [rect((30,0),(200,60)), text("0", 40, "#ffd23f", True)], id="coins")]),
    icon_button("Shop", "icon-gift", [M("inapp")], (-70,-160), (90,90), anchor=(1,1), caption="FREE COINS"),
    icon_button("Armor", "icon-shield", [G("Armor")], (70,-180), (80,80), anchor=(0,1), caption="ARMOR"),
    # Under the bike stand, clear of the information panel on the right.
    icon_button("PrevBike", "icon-prev", [G("LerpPreviouse")], (-470,-170), (90,90), id="prevBike", interactable=False),
    icon_button("NextBike", "icon-next", [G("LerpNext")], (-170,-170), (90,90), id="nextBike"),
] + bike_panels + [
    modal("ConfirmPanel", "confirm", "BUY BIKE", "Spend your coins on this bike?", [
        text_button("Yes", "YES", [G("Buy")], (-150,-110), (240,84), color="#27ae60"),
        text_button("No", "NO", [G("no_Pnl")], (150,-110), (240,84), color="#c0392b")]),
    modal("NotCoinsPanel", "notCoins", "NOT ENOUGH COINS", "Finish more levels to earn coins.", [
        text_button("Ok", "OK", [G("ResetPnl")], (0,-110), (240,84))]),
    modal("Bike1Bought", "bought1", "NEW BIKE!", "Street 125 is yours. Time to ride!", [
        text_button("Ok", "OK", [M("car_purchese")], (0,-110), (240,84), color="#27ae60")]),
    modal("Bike4Bought", "bought4", "NEW BIKE!", "Thunder is yours. Hold on tight!", [
        text_button("Ok", "OK", [M("car_purchese")], (0,-110), (240,84), color="#27ae60")]),
    # First-run tutorial, in the order the player meets it.
    hint("GiftHint", "inappTutorial", "A present for you: tap FREE COINS", (-300,110), (480,120)),
    modal("GiftPanel", "initialPanel", "WELCOME GIFT", "500 coins to buy your first bike!", [
        text_button("Ok", "TAKE 500", [M("ok")], (0,-110), (300,84), color="#27ae60")]),
    modal("RewardPanel", "reward500", "+500 COINS", "Now pick a bike in the garage.", [
        text_button("Ok", "OK", [M("car_purchese")], (0,-110), (240,84), color="#27ae60")]),
    hint("BuyHint", "storeTutorial", "Tap BUY to get Street 125", (-300,110), (70,-245)),
    hint("YesHint", "yesTutorial", "Tap YES to confirm", (0,250), (-150,-40)),
    hint("RideHint", "letsGo", "Let's go! Tap RIDE", (-300,110), (70,-245)),
], id="garagePanel", active=False)

score_screens = obj("ScoreScreens", [rect(stretch=True),
    {"type":"ScoreScreens","leaderboardPanel":"leaderboard","achievementsPanel":"achievements",
     "leaderboardRows":["leaderboard/Box/Row%d" % r for r in range(1,5)],
     "achievementRows":["achievements/Box/Row%d" % r for r in range(1,14)]}], [
    obj("Leaderboard", [rect(stretch=True), img("", "#000000c0", radius=0)], [
        obj("Box", [rect((0,0),(700,460)), img("", "#1f3b63")], [
            label("Title", "YOUR BEST", (0,180), (600,60), fs=44, bold=True, color="#ffd23f")] +
            [label("Row%d" % r, "", (0,110 - (r-1)*60), (600,50), fs=32) for r in range(1,5)] +
            [text_button("Close", "CLOSE", [bind("scores","ScoreScreens","close")], (0,-175), (240,76))])
    ], id="leaderboard", active=False),
    obj("Achievements", [rect(stretch=True), img("", "#000000c0", radius=0)], [
        obj("Box", [rect((0,0),(820,680)), img("", "#1f3b63")], [
            label("Title", "ACHIEVEMENTS", (0,300), (600,50), fs=40, bold=True, color="#ffd23f")] +
            [label("Row%d" % r, "", (0,250 - (r-1)*40), (760,36), fs=24, align="left") for r in range(1,14)] +
            [text_button("Close", "CLOSE", [bind("scores","ScoreScreens","close")], (0,-295), (220,60), fs=28)])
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

scene = {
  "name": "menu",
  "objects": [
    obj("Main Camera", [{"type":"Camera"}], id="camera", position=[0.9, 1.5, -4.2], rotation=[10, 0, 0]),
    garage_world, menu_ctrl, garage_ctrl, canvas,
    obj("Links", [{"type":"SceneLink"}], id="links"),
    obj("Music", [{"type":"AudioSource","loop":True,"volume":0.8},
                  {"type":"MusicPlayer","music":"music","tracks":["music-menu"],"volume":0.8}], id="music"),  # nothing plays over it but clicks
    {"template": "ads/ad_manager"},
    {"template": "ads/second_network"},
  ]
}
print(json.dumps(scene, indent=1))
