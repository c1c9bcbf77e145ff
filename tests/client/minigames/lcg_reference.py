#!/usr/bin/env python3
"""Reference numbers of the mini-games' tests, from the game's generator outside the client."""


class Lcg:
    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF


PERCENTS = [2, 5, 10, 10, 10, 10, 10, 43]
PAYS = [(50000, 1000000), (5000, 100000), (50, 3000), (50, 3000), (50, 3000), (50, 3000), (50, 3000), (5, 100)]


def slots(seed):
    r = Lcg(seed)
    pos = [r.next() % 4800 for _ in range(3)]
    strips = []
    for _ in range(3):
        strip = [-1] * 100
        empty = 100
        for s, pct in enumerate(PERCENTS):
            for _ in range(pct):
                if empty > 0:
                    while True:
                        at = (r.next() >> 4) % 100
                        if strip[at] == -1:
                            break
                    empty -= 1
                else:
                    at = r.next() % 100
                strip[at] = s
        strips.append(strip)
    # one play
    spin = []
    for i in range(3):
        pos[i] = r.next() % 4800
        spin.append(10 + r.next() % 10)
    last = [0, 0, 0]  # the reels' last stops start at 0
    steps = 0
    while any(s > 2 for s in spin):
        steps += 1
        for i in range(3):
            if spin[i] <= 2:
                continue
            pos[i] = (pos[i] + spin[i]) % 4800
            stop = pos[i] // 48
            if stop != last[i]:
                last[i] = stop
                spin[i] -= 1
    line = [strips[i][(pos[i] // 48 + 1) % 100] for i in range(3)]
    a = line[0]
    same = 1 + (line[1] == a) + (line[2] == a)
    pay = PAYS[a][1] if same == 3 else PAYS[a][0] if same == 2 else 0
    return strips, pos, steps, line, pay


if __name__ == "__main__":
    strips, pos, steps, line, pay = slots(12345)
    for s in strips:
        print("strip", sum(v * (i + 1) for i, v in enumerate(s)), s[:10])
    print("positions", pos, "steps", steps, "line", line, "pay", pay)
    print("seed 1:", slots(1)[1:])


def shuffle(r):
    deck = list(range(52))
    for n in range(52000):
        j = (r.next() >> 4) % 52
        deck[n % 52], deck[j] = deck[j], deck[n % 52]
    return deck


def blackjack(seed):
    r = Lcg(seed)
    first = shuffle(r)
    second = shuffle(r)
    return first, second


if __name__ == "__main__":
    first, second = blackjack(12345)
    print("blackjack first", first[:12], "second", second[:4])


def wide(r):
    v = 0
    for _ in range(8):
        v = ((v << 4) ^ (r.next() >> 4)) & 0xFFFFFFFF
    return v & 0x7FFFFFFF


def make_pi(seed, ticks):
    r = Lcg(seed)
    square = circle = 0
    dots = []
    for _ in range(ticks * 100):
        x, y = r.next(), r.next()
        square += 1
        u, v = float(wide(r)), float(wide(r))
        if u * u + v * v <= 2.0 ** 62:
            circle += 1
        inside = (x - 16383.5) ** 2 + (y - 16383.5) ** 2 <= 268419072.25
        dots.append((x, y, inside))
    return square, circle, "Pi = %.20f" % (circle * 4 / square), dots


if __name__ == "__main__":
    square, circle, text, dots = make_pi(12345, 10)
    print("pi", square, circle, text, "first dots", dots[:3], "last", dots[-1])


POOL = [1, 3, 4, 5, 6, 7, 8, 9, 10, 52, 53, 56, 57, 59, 60, 61, 64, 65, 67, 68, 100, 101, 106, 108, 116, 117,
        120, 124, 127, 153, 155, 156, 160]


def racers(seed, pool=POOL):
    r = Lcg(seed)
    out = []
    for _ in range(4):
        monster = pool[r.next() % len(pool)]
        speed = 32 + r.next() % 32
        out.append((monster, speed))
    return out


if __name__ == "__main__":
    print("racers", racers(12345), racers(12345, [5, 9, 60]))
