#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The course generator's recipe checks: a piece the bike cannot ride stops the generator with the
level and the piece named; checkpoints sit on the run-in of jumps and loops; long decks are laid
in parts the deck model builds. Run from the repository root (ctest does)."""
import importlib.machinery
import importlib.util
import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
loader = importlib.machinery.SourceFileLoader("gen_courses", str(ROOT / "scripts/gen-courses"))
found = importlib.util.spec_from_loader("gen_courses", loader)
gen = importlib.util.module_from_spec(found)
loader.exec_module(gen)


def course(*steps):
    c = gen.Course(99, "test course.")
    c.start()
    for name, args, kwargs in steps:
        getattr(c, name)(*args, **kwargs)
    return c


def step(name, *args, **kwargs):
    return (name, args, kwargs)


class RefusedRecipes(unittest.TestCase):
    # (what, steps, words the message must hold besides the level)
    CASES = [
        ("gap too long", [step("deck", 150), step("jump", gap=30, lip=2.0)], ["jump 1 (gap 30 m, lip 2.0 m)", "gap"]),
        ("gap too short", [step("deck", 150), step("jump", gap=3, lip=2.0)], ["jump 1 (gap 3 m", "gap"]),
        ("lip too high", [step("deck", 150), step("jump", gap=10, lip=4.0)], ["jump 1", "lip outside"]),
        ("lip too low", [step("deck", 150), step("jump", gap=10, lip=0.5)], ["jump 1", "lip outside"]),
        ("lip too steep", [step("deck", 150), step("jump", gap=10, lip=3.0, kick=8)], ["jump 1", "degrees"]),
        ("take-off too fast", [step("deck", 150), step("jump", gap=25, lip=1.0, kick=28)], ["jump 1", "take-off"]),
        ("run-in too short", [step("deck", 30), step("jump", gap=10, lip=2.0)], ["jump 1", "straight"]),
        ("run-in broken by a bend", [step("deck", 150), step("curve", 100, 30), step("deck", 40),
                                     step("jump", gap=10, lip=2.0)], ["jump 1", "has 40 m"]),
        ("second jump's run-in", [step("deck", 150), step("jump", gap=10, lip=2.0), step("deck", 20),
                                  step("jump", gap=10, lip=2.0)], ["jump 2", "straight"]),
        ("loop without a run-in", [step("deck", 20), step("loop_section", 8)], ["loop 1 (radius 8 m)", "straight"]),
        ("bend too tight", [step("deck", 50), step("curve", 20, 90)], ["curve 1", "tighter"]),
        ("bank too steep", [step("deck", 50), step("curve", 100, 60, bank=35)], ["curve 1", "bank"]),
        ("banked bend too short", [step("deck", 50), step("curve", 45, 30, bank=10)], ["curve 1", "30 m of arc"]),
        ("drop too steep", [step("deck", 50), step("drop", 12, 30)], ["drop 1", "steepest"]),
        ("deck too narrow", [step("deck", 50), step("narrow", 50, 2.0)], ["deck", "narrower than 2.5 m"]),
    ]

    def test_each_names_the_level_and_the_piece(self):
        for what, steps, words in self.CASES:
            with self.subTest(what):
                with self.assertRaises(SystemExit) as caught:
                    course(*steps)
                message = str(caught.exception.code)
                self.assertIn("level 99", message)
                for w in words:
                    self.assertIn(w, message)


class Layout(unittest.TestCase):
    def checkpoints_along(self, c):
        return sorted(along for along, _ in c.cp_list)

    def test_a_jump_gets_its_checkpoint_where_a_standing_bike_can_reach_its_speed(self):
        c = course(step("deck", 60), step("deck", 150), step("jump", gap=20, lip=2.5))
        need = gen.Course.run_up(c.jumps[0]["speed"])
        # The second deck's own checkpoint (at 135 m) lies closer to the kicker than the jump needs:
        # a bike put back there could not reach its take-off speed, so it goes.
        self.assertEqual(self.checkpoints_along(c), [210 - need])
        kicker = next(o for o in c.objects if o["name"].startswith("Kicker"))
        cps = [o for o in c.objects if o["name"].startswith("Checkpoint")]
        self.assertEqual(len(cps), 1)
        self.assertAlmostEqual(kicker["position"][2] - cps[0]["position"][2], need, places=2)

    def test_a_chicane_or_narrow_deck_gets_a_checkpoint_just_before_it(self):
        for piece in (step("chicane", 80, 35, 2), step("narrow", 60, 3.0)):
            with self.subTest(piece[0]):
                c = course(step("deck", 60), step("deck", 30), piece)
                self.assertEqual(self.checkpoints_along(c)[-1], 87)
        # Not a second one when a checkpoint lies close behind.
        c = course(step("deck", 90), step("narrow", 10, 3.0), step("deck", 10), step("narrow", 10, 3.0))
        self.assertEqual(self.checkpoints_along(c), [87])

    def test_the_landing_deck_holds_a_take_off_faster_than_planned(self):
        for gap, lip in [(6, 1.0), (14, 2.0), (25, 3.0)]:
            with self.subTest(gap=gap, lip=lip):
                c = course(step("deck", 200), step("jump", gap=gap, lip=lip))
                j = c.jumps[0]
                landing = next(o for o in c.objects if o["name"].startswith("Landing"))
                length = landing["override"][0]["fields"]["params"][0]
                far = gen.jump_flight(j["speed"] + gen.JUMP_SPEED_SLACK, lip, j["kick"])[1]
                self.assertGreaterEqual(gap + length, far)

    def test_a_long_deck_is_laid_in_parts_the_deck_model_builds(self):
        c = course(step("deck", 450))
        decks = [o["override"][0]["fields"]["params"][0] for o in c.objects if o["name"].startswith("Deck")
                 and o["position"][2] >= 0]
        self.assertTrue(all(d <= gen.DECK_LONGEST for d in decks), decks)
        self.assertAlmostEqual(sum(decks), 450, places=2)
        self.assertAlmostEqual(c.pos[2], 450, places=2)

    def test_every_level_has_a_recipe_that_builds(self):
        self.assertEqual(sorted(gen.DESIGNS), list(range(2, 51)))


if __name__ == "__main__":
    sys.exit(unittest.main())
