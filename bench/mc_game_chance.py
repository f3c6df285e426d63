"""What a user would write instead for a chance check of a game of any shape: numpy simulates N
random histories as long as the game's history file and gives, for each pool (the main pool,
the bonus ball drawn from what the main draw left, the second pool), the chance that a history's
frequency chi-square is at least the real one's, and that the most frequent number's count is
at least the real one's. The histories are made a block at a time, so that memory stays bounded.

    python3 mc_game_chance.py HISTORY.csv SHAPE [SIMS]    (SHAPE: 6/49+bonus, 5/69+1/26, ...)
"""
import csv
import re
import sys

import numpy as np

BLOCK = 50  # simulated histories made at once

path, shape = sys.argv[1], sys.argv[2]
sims = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
m = re.fullmatch(r'(\d+)/(\d+)(\+bonus)?(?:\+(\d+)/(\d+))?', shape)
k, n = int(m[1]), int(m[2])
bonus = bool(m[3])
k2, n2 = (int(m[4]), int(m[5])) if m[4] else (0, 0)

with open(path, newline='') as f:
    rows = list(csv.DictReader(f))
main = np.array([[int(r[f'n{i + 1}']) for i in range(k)] for r in rows])
draws = len(rows)


def stats(counts, per_draw, pool):
    e = draws * per_draw / pool
    return ((counts - e) ** 2 / e).sum(axis=-1), counts.max(axis=-1)


def distinct(rng, sims_now, count, pool):
    # count distinct numbers a draw: the first ones of a random permutation of the pool
    keys = rng.random((sims_now, draws, pool))
    return np.argpartition(keys, count, axis=-1)[..., :count] + 1, keys


def counts_of(picks, pool):
    sims_now = picks.shape[0]
    counts = np.zeros((sims_now, pool + 1), dtype=np.int64)
    np.add.at(counts, (np.arange(sims_now)[:, None, None], picks), 1)
    return counts[:, 1:]


pools = [('main', main, k, n)]
if bonus:
    pools.append(('bonus', np.array([[int(r['bonus'])] for r in rows]), 1, n))
if k2:
    pools.append(('second', np.array([[int(r[f's{i + 1}']) for i in range(k2)] for r in rows]),
                  k2, n2))
rng = np.random.default_rng(1)
for name, real, count, pool in pools:
    real_chi, real_max = stats(np.bincount(real.ravel(), minlength=pool + 1)[1:], count, pool)
    at_least_chi = at_least_max = 0
    for start in range(0, sims, BLOCK):
        sims_now = min(BLOCK, sims - start)
        if name == 'bonus':
            # the ball as drawn: the next number of the main draw's permutation
            keys = rng.random((sims_now, draws, pool))
            picks = np.argpartition(keys, k, axis=-1)[..., k:k + 1] + 1
        else:
            picks, _ = distinct(rng, sims_now, count, pool)
        chi, mx = stats(counts_of(picks, pool), count, pool)
        at_least_chi += int((chi >= real_chi).sum())
        at_least_max += int((mx >= real_max).sum())
    print(f'{name}: chi-square {real_chi:.2f}: p = {at_least_chi / sims:.4f}; '
          f'top count {real_max}: p = {at_least_max / sims:.4f}')
