// The examples that the page offers: the files of the same names in examples/ (a test checks
// that they agree), each with a question for the Compare tab and two answers to it.
window.RaevalExamples = [
    {
        id: "employees",
        title: "Employees: a selection and a projection",
        file: "examples/employees.txt",
        input: "project(select(Emp, GTE(salary, 50000)), name, salary)\n\nEmp(id int, name char(12), dept int, salary int)\n1, 'Ann', 10, 52000\n2, 'Bob', 20, 48000\n3, 'Cyril', 10, 61000\n4, 'Dee', 30, 50000\n5, 'Eve', 20, 39500\n",
        question: "Who earns at least 50000?",
        reference: "project(select(Emp, GTE(salary, 50000)), name)",
        answer: "project(select(Emp, NOT(LT(salary, 50000))), name)",
    },
    {
        id: "pizza",
        title: "Pizza: a join with conditions",
        file: "examples/pizza.txt",
        input: "project(select(product(Pizzeria, Menu), AND(EQ(id, pizzeria), AND(EQ(pizza, 'margherita'), LT(price, 8)))), name, city, price)\n\nPizzeria(id int, name char(16), city char(10))\n1, 'Da Michele', 'Napoli'\n2, 'Forno Rosso', 'Torino'\n3, 'La Bufala', 'Napoli'\n4, 'Crosta', 'Milano'\n\nMenu(pizzeria int, pizza char(12), price int)\n1, 'margherita', 5\n1, 'marinara', 4\n2, 'margherita', 8\n2, 'diavola', 10\n3, 'margherita', 7\n3, 'capricciosa', 11\n4, 'marinara', 6\n4, 'margherita', 9\n",
        question: "Which pizzerias (by id) have nothing on the menu at 10 or more?",
        reference: "minus(project(Pizzeria, id), project(select(Menu, GTE(price, 10)), pizzeria))",
        answer: "minus(project(Menu, pizzeria), project(select(Menu, GTE(price, 10)), pizzeria))",
    },
    {
        id: "managers",
        title: "Managers: a self-join through rename",
        file: "examples/managers.txt",
        input: "project(select(product(Emp, rename(Emp, Boss(bid, bname, bboss, bsalary))), AND(EQ(boss, bid), GT(salary, bsalary))), name, salary, bname, bsalary)\n\nEmp(id int, name char(12), boss int, salary int)\n1, 'Ann', 0, 90000\n2, 'Bob', 1, 70000\n3, 'Cyril', 1, 95000\n4, 'Dee', 2, 72000\n5, 'Eve', 2, 65000\n6, 'Finn', 3, 80000\n",
        question: "Who earns more than their boss?",
        reference: "project(select(product(Emp, rename(Emp, Boss(bid, bname, bboss, bsalary))), AND(EQ(boss, bid), GT(salary, bsalary))), name)",
        answer: "project(select(product(Emp, rename(Emp, Boss(bid, bname, bboss, bsalary))), GT(salary, bsalary)), name)",
    },
];
