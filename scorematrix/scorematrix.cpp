// scorematrix: four marks for each of three students, read into a table, and
// each student's mean. A two-dimensional array parameter such as
// `float ma[][columns]` is a pointer to rows of four floats: every function
// works on main's own table, and only the length of a row is part of its type.
#include <iomanip>
#include <iostream>
#include <string>

#include <console/console.h>
#include <console/input.h>

constexpr int rows = 3;     // students
constexpr int columns = 4;  // marks per student

namespace {

bool is_mark(float mark) { return mark >= 2 && mark <= 6; }

}  // namespace

void ReadMatrix(float ma[][columns])
{
    std::cout << "\n Въвеждане на оценки (от 2 до 6) на студенти ";
    for (int r = 0; r < rows; ++r) {
        std::cout << "\n\n--------------------------------------------";
        std::cout << "\n Данни за студент " << r + 1 << ": \n";
        for (int c = 0; c < columns; ++c) {
            std::string prompt = " Въведете оценка " + std::to_string(c + 1) + ": ";
            ma[r][c] = console::ask<float>(prompt, is_mark);
        }
    }
}

// The running sum is a float, rounded to single precision after each mark.
void FindScore(const float sq[][columns], float* grade)
{
    for (int i = 0; i < rows; ++i) {
        grade[i] = 0;
        for (int c = 0; c < columns; ++c) grade[i] += sq[i][c];
        grade[i] /= columns;
    }
}

void WriteMatrix(const float ma[][columns], const float* grade)
{
    std::cout << "\n\n==============================================";
    std::cout << "\n Списъкът е: \t\t Оценки: ";
    for (int r = 0; r < rows; ++r) {
        std::cout << "\n Студент " << r + 1 << ": ";
        for (int c = 0; c < columns; ++c) std::cout << std::setw(5) << ma[r][c] << "  ";
        std::cout << " Ср.Успех= " << std::setw(4) << grade[r];
    }
}

int main()
{
    console::use_code_page_1251(console::code_page_report::shown);
    console::clear_screen();

    float A[rows][columns];  // row = student, column = exam
    float G[rows];           // each student's mean

    ReadMatrix(A);
    FindScore(A, G);
    std::cout << "\n\n Успехът е изчислен! ";
    WriteMatrix(A, G);

    console::read_key();
    return 0;
}
